// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_request.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <utility>

#include "tessolo/failure_report.h"
#include "tessolo/help_command.h"

#ifndef TESSOLO_HELP_DATA_FROM_PROGRAM
#error "TESSOLO_HELP_DATA_FROM_PROGRAM: the installed data folder relative to the viewer's folder"
#endif

namespace tessolo::help {

HelpRequest ParseArguments(const QStringList& arguments) {
  if (arguments.size() != 4) throw HelpError(message::BadArguments());
  const auto owner = DecimalNumber<quint64>(arguments[0]);
  const auto command = DecimalNumber<quint32>(arguments[2]);
  const auto context = DecimalNumber<quint32>(arguments[3]);
  if (!owner || arguments[1].isEmpty() || !command || !context) throw HelpError(message::BadArguments());
  return {*owner, arguments[1], *command, *context};
}

QString FindHelpFile(const QString& name, const QString& programDir) {
  if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name == u"." || name == u"..") {
    throw HelpError(message::NotAFileName(name));
  }
  QStringList folders = {programDir, programDir + QStringLiteral("/" TESSOLO_HELP_DATA_FROM_PROGRAM)};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    folders << data + QStringLiteral("/tessolo");
  }
  for (const QString& folder : folders) {
    // A folder of that name is passed over; a file that is there but
    // cannot be read is taken, and reading it says why.
    const QFileInfo candidate(QFileInfo(QDir(folder), name).canonicalFilePath());
    if (candidate.exists() && !candidate.isDir()) return candidate.filePath();
  }
  throw HelpError(message::FileNotFound(name));
}

void Report(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", kHelpViewerName.data(), message.toLocal8Bit().constData());
}

QString MessageOf(std::exception_ptr failure) {
  const TFailureDescription description = DescribeFailure(std::move(failure));
  switch (description.origin) {
    case TFailureOrigin::kTessolo: return FromWindows1252(*description.message);
    case TFailureOrigin::kOutOfMemory: return message::OutOfMemory();
    case TFailureOrigin::kForeign: break;
  }
  return message::Unexpected();
}

HelpPage TopicPage(std::shared_ptr<const HelpFile> file, quint32 context) {
  try {
    const HelpTopic& topic = file->Topic(context);
    return {.Caption = file->Caption().isEmpty() ? QStringLiteral("Aide") : file->Caption(),
            .Title = topic.Title,
            .Body = topic.Body,
            .IsTopic = true,
            .File = std::move(file)};
  } catch (...) {
    return MessagePage(MessageOf(std::current_exception()));
  }
}

HelpPage MessagePage(const QString& message) {
  return {.Caption = QStringLiteral("Aide"),
          .Title = QStringLiteral("Aide indisponible"),
          .Body = QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped()),
          .Message = message};
}

}  // namespace tessolo::help
