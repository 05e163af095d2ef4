// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include <QTimer>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "application.h"
#include "error_reporting.h"
#include "tessolo/calculator.h"
#include "tessolo/decimal_mark.h"
#include "tessolo/failures.h"
#include "tessolo/float_control.h"
#include "tessolo1.h"
#include "text_conversion.h"

namespace tessolo {

namespace {

const char* programPathForReports = "";
bool startingUp = false;
QtMessageHandler previousHandler = nullptr;

// Qt ends the process itself when it cannot open a display or initialise
// its platform. During start-up that is reported as a start-up failure, on
// standard error since no window can be shown, and the process ends with
// exit code 1 right here: nothing unwinds through Qt.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && startingUp) {
    startingUp = false;
    const Exception failure("L'affichage ne peut \xEAtre ouvert");
    ReportStartupFailureOnStandardError(std::make_exception_ptr(failure), programPathForReports, 0);
    std::_Exit(1);
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

}  // namespace

int RunTessolo(char* programPath, const TStartupSeams& seams) {
  ResetFloatingPoint();
  TCalculator calculator;
  calculator.SetDecimalMark(ReadDecimalMark());
  programPathForReports = programPath;
  startingUp = true;
  previousHandler = qInstallMessageHandler(StartupMessageHandler);

  // The program takes no command-line arguments: Qt sees its name only.
  int argumentCount = 1;
  char* arguments[] = {programPath, nullptr};
  std::optional<TApplication> application;
  try {
    OpenWindows1252Conversion();
    application.emplace(argumentCount, arguments);
    // Ties the window to its desktop entry (the Wayland app id, the
    // desktop's match of window and menu entry).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessolo.Tessolo"));
    application->SetTitle(QStringLiteral("Tessolo"));
    application->SetHelpFile(QStringLiteral("Tessolo.hlp"));
    if (seams.BeforeCreateForm) seams.BeforeCreateForm();
    const auto form = std::make_unique<TTessolo>(*application, calculator);
    form->show();
    // Start-up ends once the loop runs with the window shown.
    QTimer::singleShot(0, [] { startingUp = false; });
    return TApplication::exec();
  } catch (...) {
    startingUp = false;
    ReportStartupFailure(std::current_exception(), programPath, 0);
    return 1;
  }
}

}  // namespace tessolo
