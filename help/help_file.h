// The help file: HTML written as well-formed XML, UTF-8, one <section
// id="context-N"> per topic whose first element is its <h1> title. Parsing
// keeps only a fixed set of formatting elements of each topic, so that no
// script, image, style sheet or outside link ever reaches the window.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <optional>

namespace tessolo::help {

// A failure of the viewer. Its message is the French text that the window
// shows in place of a topic.
class HelpError : public std::exception {
 public:
  explicit HelpError(QString message);

  const QString& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// The viewer's messages; file is the help file's name as it was asked for.
namespace message {
QString FileNotFound(const QString& file);
QString FileUnreadable(const QString& file);
QString FileTooLarge(const QString& file);
QString NotUtf8(const QString& file);
QString Malformed(const QString& file, qint64 line);
QString NoTopic(const QString& file, quint32 context);
QString BadArguments();
QString UnsupportedCommand(quint32 command);
}  // namespace message

// The largest help file the viewer reads.
inline constexpr qint64 kMaxHelpFileSize = 4 * 1024 * 1024;

struct HelpTopic {
  // The text of the topic's <h1>, blanks simplified.
  QString Title;
  // The rest of the topic, reduced to the formatting elements the viewer
  // shows; rich text for the window.
  QString Body;
};

class HelpFile {
 public:
  // Parses the bytes of a help file; name is the file's name for the
  // messages. Throws HelpError when the bytes are not UTF-8 or the file is
  // malformed.
  static HelpFile Parse(const QByteArray& content, const QString& name);
  // Reads a regular file of at most kMaxHelpFileSize bytes and parses it.
  // Throws HelpError.
  static HelpFile Load(const QString& path, const QString& name);

  const QString& Name() const noexcept { return name_; }
  // The file's <head><title>, or empty.
  const QString& Caption() const noexcept { return caption_; }
  // The topic of a context; throws HelpError when the file has none.
  const HelpTopic& Topic(quint32 context) const;

 private:
  QString name_;
  QString caption_;
  QHash<quint32, HelpTopic> topics_;
};

// The context of a topic id "context-N" or of a link "#context-N", N a
// decimal number without leading zeros of at most 32 bits; nothing for any
// other text.
std::optional<quint32> ContextOfId(QStringView id);
std::optional<quint32> ContextOfLink(QStringView href);

}  // namespace tessolo::help
