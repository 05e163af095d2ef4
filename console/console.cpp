#include "console.h"

#include <unistd.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "tessolo/decimal_mark.h"
#include "tessolo/failure_report.h"

namespace tessolo {

TConsole::TConsole(const TStreams& streams, TWindows1252Converter& converter)
    : converter_(converter), window_(converter, streams.output, streams.messages) {
  calculator_.SetDecimalMark(ReadDecimalMark());
  if (isatty(fileno(streams.input))) {
    input_ = std::make_unique<TTerminalInput>(calculator_, converter, window_, streams.input, streams.output,
                                              streams.messages);
  } else {
    input_ = std::make_unique<TStreamInput>(streams.input);
  }
}

int TConsole::Run() {
  for (;;) {
    std::optional<std::string_view> line;
    try {
      line = input_->Next();
    } catch (const std::bad_alloc&) {
      window_.ReportCurrentFailure();
      continue;
    }
    if (!line) return 0;
    try {
      window_.SetEditText(converter_.FromUtf8(*line));
      calculator_.Calculate(window_);
    } catch (...) {
      window_.ReportCurrentFailure();
    }
  }
}

std::unique_ptr<TConsole> StartUp(const TStreams& streams, TWindows1252Converter& converter) {
  return std::make_unique<TConsole>(streams, converter);
}

namespace {

// The C++ run time does not keep the place of a throw once it is caught.
constexpr std::uint32_t kUnknownCodeAddress = 0;

void ReportStartupFailure(std::string_view programPath, TWindows1252Converter* converter,
                          std::FILE* messages) noexcept {
  try {
    const std::string text =
        StartupFailureText(DescribeFailure(std::current_exception()), programPath, kUnknownCodeAddress);
    // Without a converter the text goes out as it is: a report in the wrong
    // characters beats none.
    if (converter != nullptr) {
      converter->WriteUtf8(messages, text);
    } else {
      std::fwrite(text.data(), 1, text.size(), messages);
    }
    std::fputc('\n', messages);
    std::fflush(messages);
  } catch (...) {
    // Nothing is left to report with.
  }
}

}  // namespace

int RunProgram(std::string_view programPath, const TStreams& streams, TStartUp startUp) noexcept {
  std::optional<TWindows1252Converter> converter;
  try {
    converter.emplace();
    return startUp(streams, *converter)->Run();
  } catch (...) {
    ReportStartupFailure(programPath, converter ? &*converter : nullptr, streams.messages);
    return 1;
  }
}

}  // namespace tessolo
