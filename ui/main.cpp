// Start-up: the floating-point mode, the decimal separator, the
// application object and the main form; then the message loop.
#include <QApplication>
#include <cstdint>
#include <exception>

#include "application.h"
#include "error_reporting.h"
#include "tessolo/calculator.h"
#include "tessolo/float_control.h"
#include "tessolo/number_text.h"
#include "tessolo1.h"

namespace {
// The program takes no command-line arguments: Qt sees the program name only.
int argumentCount = 1;
}  // namespace

int main(int /*argc*/, char** argv) {
  tessolo::ResetFloatingPoint();
  tessolo::ReadDecimalMark();
  char* arguments[] = {argv[0], nullptr};
  try {
    QApplication application(argumentCount, arguments);
    tessolo::TApplication Application(application);
    Application.Initialize();
    Application.Title = QStringLiteral("Tessolo");
    Application.HelpFile = QStringLiteral("Tessolo.hlp");
    static tessolo::TCalculator calculator;
    Application.CreateForm(tessolo::Tessolo, calculator);
    return Application.Run();
  } catch (...) {
    tessolo::ReportStartupFailure(std::current_exception(), argv[0], 0);
    return 1;
  }
}
