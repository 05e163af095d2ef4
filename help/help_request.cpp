// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_request.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

#include "tessolo/command_line.h"
#include "tessolo/failure_report.h"
#include "tessolo/help_command.h"
#include "tessolo/text_conversion.h"

#ifndef TESSOLO_HELP_DATA_FROM_PROGRAM
#error "TESSOLO_HELP_DATA_FROM_PROGRAM: the installed data folder relative to the viewer's folder"
#endif

namespace tessolo::help {

namespace {

// Held as UTF-8 bytes and turned into text by QString::fromUtf8 only when --help asks for it; the
// exit codes it lists are kExitShown, kExitMessage and kExitUsage.
constexpr const char kUsageText[] =  // UTF-8
    "Utilisation : tessolo-help FICHIER CONTEXTE\n"
    "Montre, dans la fenêtre de l'aide, la rubrique CONTEXTE (un nombre) du\n"
    "fichier d'aide FICHIER installé avec Tessolo, donné par son seul nom :\n"
    "« tessolo-help Tessolo.hlp 1 » montre ce que montre « Aide ». Si une\n"
    "fenêtre de l'aide montre déjà ce fichier, c'est elle qui montre la rubrique.\n"
    "\n"
    "  -h, --help     affiche cette aide et termine\n"
    "  -V, --version  affiche la version et termine\n"
    "\n"
    "Code de sortie :\n"
    "  0  la rubrique est montrée, ou --help, --version\n"
    "  1  le message de l'aide est montré à sa place, ou rien ne peut l'être\n"
    "  2  argument refusé\n";

QString ProgramName() { return QString::fromLatin1(kHelpViewerName.data(), kHelpViewerName.size()); }

}  // namespace

std::variant<THelpRequest, int> RunCommandLine(const QStringList& arguments, std::FILE* output, std::FILE* messages) {
  QCommandLineParser parser;
  // Reads "-help" as the long option "help" rather than as the letters h, e, l, p.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("V"), QStringLiteral("version")}));
  // QCommandLineParser takes the first item as the program's name, so the name goes first and the
  // arguments are never mistaken for it.
  const QStringList commandLine = QStringList{ProgramName()} + arguments;
  std::optional<QString> refused;
  const bool parsed = parser.parse(commandLine);
  const QStringList positional = parser.positionalArguments();
  if (!parsed) {
    refused = qtsupport::ParserRefusal(parser, commandLine);
  } else if (!parser.optionNames().isEmpty()) {
    // With an option, any positional argument is refused: "--help x" gives kExitUsage.
    if (!positional.isEmpty()) refused = QStringLiteral("argument inattendu « %1 »").arg(positional.constFirst());
  } else if (positional.size() < 2) {
    refused = positional.isEmpty() ? QStringLiteral("le fichier d'aide et le contexte manquent")
                                   : QStringLiteral("le contexte manque après « %1 »").arg(positional.constFirst());
  } else if (positional.size() > 2) {
    refused = QStringLiteral("argument inattendu « %1 »").arg(positional[2]);
  } else if (const auto context = DecimalNumber<quint32>(positional[1])) {
    return THelpRequest{positional[0], *context};
  } else {
    refused = QStringLiteral("contexte incorrect « %1 » : un nombre entier de 0 à 4294967295, en chiffres "
                             "décimaux sans zéro en tête, est attendu")
                  .arg(positional[1]);
  }
  if (refused) {
    qtsupport::WriteText(messages, qtsupport::VisibleControls(qtsupport::RefusalText(ProgramName(), *refused)));
    return kExitUsage;
  }
  // The first of --help and --version decides.
  const QString first = parser.optionNames().constFirst();
  // optionNames keeps the order given, so "-V -h" prints the version and "-h -V" the usage text.
  const QString text = first == u"h" || first == u"help" ? QString::fromUtf8(kUsageText)
                                                         : qtsupport::VersionText(ProgramName());
  // A failed write on output is reported on messages and ends with kExitMessage, not kExitShown.
  if (!qtsupport::WriteText(output, text)) {
    qtsupport::WriteText(messages, QStringLiteral("%1 : écriture impossible sur la sortie standard\n").arg(ProgramName()));
    return kExitMessage;
  }
  return kExitShown;
}

QString FindHelpFile(const QString& name, const QString& programDir) {
  // The empty string and a NUL are refused with the path forms, so the name can only be joined to
  // a folder as one component.
  if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name == u"." || name == u"..") {
    throw EHelpError(message::NotAFileName(name));
  }
  // The macro's string literal is joined to "/" at compile time.
  QStringList folders = {programDir, programDir + QStringLiteral("/" TESSOLO_HELP_DATA_FROM_PROGRAM)};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    folders << data + QStringLiteral("/tessolo");
  }
  for (const QString& folder : folders) {
    // A folder of that name is passed over; a file that cannot be read is
    // taken, and reading it says why.
    const QFileInfo candidate(QFileInfo(QDir(folder), name).canonicalFilePath());
    // canonicalFilePath is empty for a path that does not exist, so such a candidate fails
    // exists() and the next folder is tried; the path returned has its links resolved.
    if (candidate.exists() && !candidate.isDir()) return candidate.filePath();
  }
  throw EHelpError(message::FileNotFound(name));
}

void Report(const QString& message) {
  qtsupport::WriteText(stderr, qtsupport::VisibleControls(ProgramName() + QStringLiteral(": ") + message) + u'\n');
}

// Rethrowing is the only way to test the type: an EHelpError returns its own text, and the empty
// catch lets any other failure fall through to DescribeFailure.
QString MessageOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const EHelpError& error) {
    return error.Text();
  } catch (...) {
  }
  const TFailureDescription description = DescribeFailure(std::move(failure));
  switch (description.origin) {
    // The program's own failure messages come as Windows-1252 and are converted to keep their
    // characters.
    case TFailureOrigin::kTessolo: return FromWindows1252(*description.message);
    case TFailureOrigin::kOutOfMemory: return message::OutOfMemory();
    case TFailureOrigin::kForeign: break;
  }
  return message::Unexpected();
}

// Any failure, a missing topic included, becomes a message page; the context is kept on it
// although the page holds no file.
THelpPage TopicPage(std::shared_ptr<const THelpFile> file, quint32 context) {
  try {
    const THelpTopic& topic = file->Topic(context);
    const QString caption = file->Caption().isEmpty() ? QStringLiteral("Aide") : file->Caption();
    return {caption, topic.title, topic.body, true, {}, std::move(file), context};
  } catch (...) {
    THelpPage page = MessagePage(MessageOf(std::current_exception()));
    page.context = context;
    return page;
  }
}

// The message is escaped so that it shows as written; with isTopic false and no file, FollowLink
// ignores every link on this page.
THelpPage MessagePage(const QString& message) {
  return {QStringLiteral("Aide"), QStringLiteral("Aide indisponible"),
          QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped()), false, message};
}

}  // namespace tessolo::help
