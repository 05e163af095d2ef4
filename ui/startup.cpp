// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

#include "application.h"
#include "error_reporting.h"
#include "tessolo/calculator.h"
#include "tessolo/decimal_mark.h"
#include "tessolo/failures.h"
#include "tessolo/float_control.h"
#include "tessolo/qt_support.h"
#include "tessolo1.h"

namespace tessolo {

namespace {

const char* programPathForReports = "";

// Qt's fatal message during start-up, that it cannot open a display or
// initialise its platform: a start-up failure, reported on standard error
// since no window can be shown.
void ReportNoDisplay() {
  const Exception failure("L'affichage ne peut \xEAtre ouvert");
  ReportStartupFailureOnStandardError(std::make_exception_ptr(failure), programPathForReports, 0);
}

}  // namespace

int RunTessolo(char* programPath, const TStartupSeams& seams) {
  ResetFloatingPoint();
  TCalculator calculator;
  calculator.SetDecimalMark(ReadDecimalMark());
  programPathForReports = programPath;
  qtsupport::BeginStartup(ReportNoDisplay, qtsupport::TStartupNotes::kPassOn);

  // The program takes no command-line arguments: Qt sees its name only.
  int argumentCount = 1;
  char* arguments[] = {programPath, nullptr};
  std::optional<TApplication> application;
  try {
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
    QTimer::singleShot(0, [] { qtsupport::EndStartup(); });
    return TApplication::exec();
  } catch (...) {
    qtsupport::EndStartup();
    ReportStartupFailure(std::current_exception(), programPath, 0);
    return 1;
  }
}

}  // namespace tessolo
