// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_request.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "help_lookup.h"

namespace tessolo::help {

namespace {

// A decimal whole number: digits only, no sign and no blank.
template <typename Number>
std::optional<Number> DecimalNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  bool ok = false;
  const qulonglong value = text.toULongLong(&ok);
  if (!ok || value > std::numeric_limits<Number>::max()) return std::nullopt;
  return static_cast<Number>(value);
}

}  // namespace

HelpRequest ParseArguments(const QStringList& arguments) {
  if (arguments.size() != 4) throw HelpError(message::BadArguments());
  const auto owner = DecimalNumber<quint64>(arguments[0]);
  const auto command = DecimalNumber<quint32>(arguments[2]);
  const auto context = DecimalNumber<quint32>(arguments[3]);
  if (!owner || arguments[1].isEmpty() || !command || !context) {
    throw HelpError(message::BadArguments());
  }
  return {*owner, arguments[1], *command, *context};
}

QString LocateHelpFile(const QString& name, const QString& programDir) {
  const auto found = FindHelpFile(QFile::encodeName(name).toStdString(), QFile::encodeName(programDir).toStdString());
  if (!found) throw HelpError(message::FileNotFound(name));
  return QFile::decodeName(QByteArray::fromStdString(*found));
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
  const HelpTopic& topic = file->Topic(context);
  HelpPage page;
  page.Caption = file->Caption().isEmpty() ? QStringLiteral("Aide") : file->Caption();
  page.Title = topic.Title;
  page.Body = topic.Body;
  page.IsTopic = true;
  page.File = std::move(file);
  return page;
}

HelpPage MessagePage(const QString& message) {
  HelpPage page;
  page.Caption = QStringLiteral("Aide");
  page.Title = QStringLiteral("Aide indisponible");
  page.Body = QStringLiteral("<p>%1</p>").arg(message.toHtmlEscaped());
  page.Message = message;
  return page;
}

HelpPage PageForContext(const QString& path, const QString& name, quint32 context) {
  try {
    auto file = std::make_shared<const HelpFile>(HelpFile::Load(path, name));
    return TopicPage(std::move(file), context);
  } catch (...) {
    return MessagePage(MessageOf(std::current_exception()));
  }
}

HelpPage PageForArguments(const QStringList& arguments, const QString& programDir) {
  try {
    const HelpRequest request = ParseArguments(arguments);
    if (request.Command != HELP_CONTEXT) {
      throw HelpError(message::UnsupportedCommand(request.Command));
    }
    return PageForContext(LocateHelpFile(request.File, programDir), request.File, request.Context);
  } catch (...) {
    // The lack of memory too: the page that says so is small.
    return MessagePage(MessageOf(std::current_exception()));
  }
}

}  // namespace tessolo::help
