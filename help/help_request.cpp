#include "help_request.h"

#include <QDir>
#include <QFileInfo>
#include <limits>
#include <optional>
#include <utility>

#ifndef TESSOLO_HELP_DATA_FROM_PROGRAM
#error "TESSOLO_HELP_DATA_FROM_PROGRAM: the installed data folder relative to the viewer's folder"
#endif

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

QString InstalledDataDirFromProgram() { return QStringLiteral(TESSOLO_HELP_DATA_FROM_PROGRAM); }

QString LocateHelpFile(const QString& name, const QString& programDir) {
  if (name.contains(u'/')) return name;
  const QDir program(programDir);
  const QString candidates[] = {
      program.filePath(name),
      QDir::cleanPath(program.filePath(InstalledDataDirFromProgram() + u'/' + name))};
  for (const QString& candidate : candidates) {
    const QFileInfo info(candidate);
    if (info.exists() && !info.isDir()) return candidate;
  }
  throw HelpError(message::FileNotFound(name));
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

HelpPage PageForArguments(const QStringList& arguments, const QString& programDir) {
  try {
    const HelpRequest request = ParseArguments(arguments);
    if (request.Command != HELP_CONTEXT) {
      throw HelpError(message::UnsupportedCommand(request.Command));
    }
    const QString path = LocateHelpFile(request.File, programDir);
    auto file = std::make_shared<const HelpFile>(HelpFile::Load(path, request.File));
    return TopicPage(std::move(file), request.Context);
  } catch (const HelpError& failure) {
    return MessagePage(failure.Message());
  }
}

}  // namespace tessolo::help
