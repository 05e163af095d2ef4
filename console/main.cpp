// tessolo-console: the calculator on standard input and output. It takes no
// command-line arguments.
#include "console.h"
#include "tessolo/float_control.h"

int main(int /*argc*/, char** argv) {
  tessolo::ResetFloatingPoint();
  return tessolo::RunProgram(argv[0], {stdin, stdout, stderr}, tessolo::StartUp);
}
