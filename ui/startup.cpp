// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "application.h"
#include "error_reporting.h"
#include "tessolo/calculator.h"
#include "tessolo/command_line.h"
#include "tessolo/decimal_mark.h"
#include "tessolo/failures.h"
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
  ReportStartupFailureOnStandardError(std::make_exception_ptr(failure), programPathForReports);
}

constexpr const char kUsageText[] =  // UTF-8
    "Utilisation : tessolo [OPTION]...\n"
    "Ouvre la fenêtre de Tessolo : une ligne de saisie où l'on tape une expression,\n"
    "qu'Entrée calcule, et le journal des calculs en dessous.\n"
    "\n"
    "  -h, --help     affiche cette aide et termine\n"
    "  -V, --version  affiche la version et termine\n"
    "\n"
    "Les options de Qt (-platform, -display, -style...) sont transmises à Qt.\n"
    "\n"
    "Code de sortie :\n"
    "  0  fin normale, ou --help, --version\n"
    "  1  échec au démarrage, notamment quand aucun affichage ne peut être ouvert\n"
    "  2  argument refusé\n";

}  // namespace

QStringList CommandLine(int argc, const char* const* argv) {
  QStringList arguments;
  for (int index = 0; index < argc; ++index) arguments << QString::fromLocal8Bit(argv[index]);
  return arguments;
}

std::optional<int> RunOwnOptions(const QStringList& arguments, std::FILE* output, std::FILE* messages) {
  QCommandLineParser parser;
  // Options are single words after one dash or two: -platform, --help.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("V"), QStringLiteral("version")}));
  parser.parse(arguments);
  if (const std::optional<QString> refused =
          qtsupport::ParserRefusal(parser, arguments, qtsupport::TUnknownOptions::kLeftToQt)) {
    qtsupport::WriteText(messages, qtsupport::RefusalText(QStringLiteral("tessolo"), *refused));
    return kExitUsage;
  }
  // The first of --help and --version decides.
  const QStringList asked = parser.optionNames();
  if (asked.isEmpty()) return std::nullopt;
  const QString text = asked.constFirst() == u"h" || asked.constFirst() == u"help"
                           ? QString::fromUtf8(kUsageText)
                           : qtsupport::VersionText(QStringLiteral("tessolo"));
  if (!qtsupport::WriteText(output, text)) {
    qtsupport::WriteText(messages, QStringLiteral("tessolo : écriture impossible sur la sortie standard\n"));
    return kExitFailure;
  }
  return kExitSuccess;
}

std::optional<int> RefuseLeftOver(const QStringList& arguments, std::FILE* messages) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  std::optional<QString> refused;
  if (!parser.parse(arguments)) {
    refused = qtsupport::ParserRefusal(parser, arguments);
  } else if (!parser.positionalArguments().isEmpty()) {
    refused = QStringLiteral("argument inattendu « %1 »").arg(parser.positionalArguments().constFirst());
  }
  if (!refused) return std::nullopt;
  qtsupport::WriteText(messages, qtsupport::RefusalText(QStringLiteral("tessolo"), *refused));
  return kExitUsage;
}

int RunTessolo(int argc, char** argv, const TStartupSeams& seams) {
  char* const programPath = argc > 0 ? argv[0] : const_cast<char*>("tessolo");
  TCalculator calculator;
  programPathForReports = programPath;
  qtsupport::BeginStartup(ReportNoDisplay, qtsupport::TStartupNotes::kPassOn);

  // QApplication keeps the argument vector: it lives as long.
  std::vector<char*> qtArgv(argv, argv + argc);
  qtArgv.push_back(nullptr);
  int argumentCount = argc;
  std::optional<TApplication> application;
  try {
    if (const std::optional<int> ended = RunOwnOptions(CommandLine(argc, argv), stdout, stderr)) {
      qtsupport::EndStartup();
      return *ended;
    }
    // The value lines take the locale's decimal separator.
    calculator.SetDecimalMark(ReadDecimalMark());
    // Qt takes its own options out of the vector; what it leaves is refused.
    application.emplace(argumentCount, qtArgv.data());
    if (const std::optional<int> refused = RefuseLeftOver(CommandLine(argumentCount, qtArgv.data()), stderr)) {
      qtsupport::EndStartup();
      return *refused;
    }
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
    ReportStartupFailure(std::current_exception(), programPath);
    return 1;
  }
}

}  // namespace tessolo
