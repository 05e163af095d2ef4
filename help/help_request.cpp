// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_request.h"

#include <QFile>
#include <cstdio>
#include <QStandardPaths>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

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
  namespace fs = std::filesystem;
  if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name == u"." || name == u"..") {
    throw HelpError(message::NotAFileName(name));
  }
  const fs::path file(QFile::encodeName(name).toStdString());
  const fs::path program(QFile::encodeName(programDir).toStdString());
  std::vector<fs::path> folders = {program, program / TESSOLO_HELP_DATA_FROM_PROGRAM};
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    folders.push_back(fs::path(QFile::encodeName(data).toStdString()) / "tessolo");
  }
  for (const fs::path& folder : folders) {
    std::error_code error;
    // A folder of that name is passed over; a file that is there but
    // cannot be read is taken, and reading it says why.
    const fs::path candidate = fs::canonical(folder / file, error);
    if (!error && !fs::is_directory(candidate, error)) {
      return QFile::decodeName(QByteArray::fromStdString(candidate.string()));
    }
  }
  throw HelpError(message::FileNotFound(name));
}

void Report(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", kHelpViewerName.data(), message.toLocal8Bit().constData());
}

QString MessageOf(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const HelpError& error) {
    return error.Message();
  } catch (const std::bad_alloc&) {
    return message::OutOfMemory();
  } catch (...) {
    return message::Unexpected();
  }
}

HelpPage TopicPage(std::shared_ptr<const HelpFile> file, quint32 context) {
  try {
    const HelpTopic& topic = file->Topic(context);
    HelpPage page;
    page.Caption = file->Caption().isEmpty() ? QStringLiteral("Aide") : file->Caption();
    page.Title = topic.Title;
    page.Body = topic.Body;
    page.IsTopic = true;
    page.File = std::move(file);
    return page;
  } catch (...) {
    return MessagePage(MessageOf(std::current_exception()));
  }
}

HelpPage MessagePage(const QString& message) {
  HelpPage page;
  page.Caption = QStringLiteral("Aide");
  page.Title = QStringLiteral("Aide indisponible");
  page.Body = QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped());
  page.Message = message;
  return page;
}

}  // namespace tessolo::help
