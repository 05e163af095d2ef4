// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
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
  ReportStartupFailureOnStandardError(std::make_exception_ptr(failure), programPathForReports, 0);
}

// The options that QGuiApplication, QApplication and the X11 platform take
// from the command line: those with a value, then those without.
constexpr std::array kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "display", "name", "visual",
    "style", "stylesheet", "qmljsdebugger"};
constexpr std::array kQtFlags = {"reverse", "widgetcount", "testability", "nograb", "dograb"};

bool IsOneOf(const auto& names, const QString& name) {
  return std::any_of(std::begin(names), std::end(names),
                     [&](const char* known) { return name == QLatin1String(known); });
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

QStringList QtCommandLine(int argc, const char* const* argv) {
  QStringList arguments;
  for (int index = 0; index < argc; ++index) {
    const QString argument = QString::fromUtf8(argv[index]);
    const bool option = index > 0 && argument.startsWith(u'-') && argument != u"-" && argument != u"--";
    const QString word = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    const QString name = word.section(u'=', 0, 0);
    if (!option || !(IsOneOf(kQtOptionsWithValue, name) || IsOneOf(kQtFlags, name))) {
      arguments << argument;
      if (argument == u"--") {
        // What follows is no option: it stays as it is, for RunCommandLine to refuse.
        for (++index; index < argc; ++index) arguments << QString::fromUtf8(argv[index]);
      }
      continue;
    }
    arguments << u'-' + name;
    if (!IsOneOf(kQtOptionsWithValue, name)) {
      if (word.contains(u'=')) arguments.back() = argument;  // a flag with a value, refused as typed
    } else if (word.contains(u'=')) {
      arguments << word.section(u'=', 1);
    } else if (index + 1 < argc) {
      arguments << QString::fromUtf8(argv[++index]);  // the value, whatever it looks like
    }
  }
  return arguments;
}

std::optional<int> RunCommandLine(const QStringList& arguments, std::FILE* output, std::FILE* messages) {
  QCommandLineParser parser;
  // Options are single words after one dash or two: -platform, --help.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("V"), QStringLiteral("version")}));
  for (const char* name : kQtOptionsWithValue) {
    parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
  }
  for (const char* name : kQtFlags) parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
  std::optional<QString> refused;
  if (!parser.parse(arguments)) {
    refused = qtsupport::ParserRefusal(parser, arguments);
  } else if (!parser.positionalArguments().isEmpty()) {
    refused = QStringLiteral("argument inattendu « %1 »").arg(parser.positionalArguments().constFirst());
  }
  if (refused) {
    qtsupport::WriteText(messages, qtsupport::RefusalText(QStringLiteral("tessolo"), *refused));
    return kExitUsage;
  }
  // The first of --help and --version decides.
  const QStringList asked = parser.optionNames();
  const auto first = std::find_if(asked.begin(), asked.end(), [](const QString& name) {
    return name == u"h" || name == u"help" || name == u"V" || name == u"version";
  });
  if (first == asked.end()) return std::nullopt;
  const QString text = *first == u"h" || *first == u"help" ? QString::fromUtf8(kUsageText)
                                                            : qtsupport::VersionText(QStringLiteral("tessolo"));
  if (!qtsupport::WriteText(output, text)) {
    qtsupport::WriteText(messages, QStringLiteral("tessolo : écriture impossible sur la sortie standard\n"));
    return kExitFailure;
  }
  return kExitSuccess;
}

int RunTessolo(int argc, char** argv, const TStartupSeams& seams) {
  char* const programPath = argc > 0 ? argv[0] : const_cast<char*>("tessolo");
  TCalculator calculator;
  programPathForReports = programPath;
  qtsupport::BeginStartup(ReportNoDisplay, qtsupport::TStartupNotes::kPassOn);

  // Qt takes its own options, the only arguments left once RunCommandLine
  // passed the command line, in the spelling it reads. QApplication keeps
  // the argument vector: it lives as long.
  std::vector<QByteArray> qtArguments;
  std::vector<char*> qtArgv;
  int argumentCount = 0;
  std::optional<TApplication> application;
  try {
    const QStringList arguments = QtCommandLine(argc, argv);
    if (const std::optional<int> ended = RunCommandLine(arguments, stdout, stderr)) {
      qtsupport::EndStartup();
      return *ended;
    }
    // The window runs: the value lines take the locale's decimal separator.
    calculator.SetDecimalMark(ReadDecimalMark());
    for (const QString& argument : arguments) qtArguments.push_back(argument.toUtf8());
    for (QByteArray& argument : qtArguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    argumentCount = static_cast<int>(qtArguments.size());
    application.emplace(argumentCount, qtArgv.data());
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
