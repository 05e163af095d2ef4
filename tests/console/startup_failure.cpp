// The console with a start-up that fails, for the report of such a failure:
// "memory" runs out of memory after the start-up proper, "charset" asks the
// C library for a character set that it lacks.
#include <cstdio>
#include <memory>
#include <new>
#include <string_view>

#include "console.h"
#include "tessolo/float_control.h"

namespace {

std::unique_ptr<tessolo::TConsole> OutOfMemory(const tessolo::TStreams& streams,
                                               tessolo::TCharsetConverter& converter) {
  const std::unique_ptr<tessolo::TConsole> console = tessolo::StartUp(streams, converter);
  throw std::bad_alloc();
}

std::unique_ptr<tessolo::TConsole> MissingCharset(const tessolo::TStreams& /*streams*/,
                                                  tessolo::TCharsetConverter& /*converter*/) {
  const tessolo::TCharsetConverter missing("NO-SUCH-CHARSET");
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  tessolo::ResetFloatingPoint();
  const std::string_view failure = argc > 1 ? argv[1] : "";
  return tessolo::RunProgram(argv[0], {stdin, stdout, stderr},
                             failure == "charset" ? MissingCharset : OutOfMemory);
}
