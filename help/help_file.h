// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help file: HTML written as well-formed XML, UTF-8, one <section
// id="context-N"> per topic whose first element is its <h1> title. The
// reader keeps a fixed set of formatting elements of each topic in a fixed
// structure (rows in tables, cells in rows, items in lists), so that no
// script, image, style sheet or outside link ever reaches the window, and
// holds every topic within bounds that keep its layout quick, whatever the
// file holds. The browser is given the canonical rich text that the reader
// writes of what it accepted, nothing of the file itself.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>
#include <stdexcept>

namespace tessolo::help {

// A failure of the viewer. Its message is the French text that the window
// shows in place of a topic.
class HelpError : public std::runtime_error {
 public:
  explicit HelpError(QString message) : std::runtime_error(message.toStdString()), message_(std::move(message)) {}

  const QString& Message() const noexcept { return message_; }

 private:
  QString message_;
};

// The viewer's messages; file is the help file's name as it was asked for.
namespace message {
QString FileNotFound(const QString& file);
QString NotAFileName(const QString& file);
QString AccessDenied(const QString& file);
QString NotRegular(const QString& file);
QString FileUnreadable(const QString& file);
QString FileTooLarge(const QString& file);
QString NotUtf8(const QString& file);
QString Malformed(const QString& file, qint64 line);
QString NoTopic(const QString& file, quint32 context);
QString BadArguments();
QString UnsupportedCommand(quint32 command);
QString OutOfMemory();
QString Unexpected();
QString NoDisplay();
}  // namespace message

// A whole number in canonical decimal: digits only, no sign, no blank, no
// leading zero, at most Number's largest value. The one number syntax of
// the viewer: its arguments, its requests, the contexts of its files.
template <typename Number>
std::optional<Number> DecimalNumber(QStringView digits) {
  if (digits.isEmpty() || (digits.size() > 1 && digits.front() == u'0')) return std::nullopt;
  constexpr Number kMax = std::numeric_limits<Number>::max();
  Number value = 0;
  for (const QChar c : digits) {
    const char16_t digit = c.unicode() - u'0';
    if (digit > 9 || value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The largest help file the viewer reads.
inline constexpr qint64 kMaxHelpFileSize = 4 * 1024 * 1024;

// Bounds of a help file. The browser's layout takes time that grows faster
// than the text for each of these (with the depth of nesting, exponentially
// with that of tables); within them, any file of kMaxHelpFileSize is read
// and its topic laid out in well under two seconds. A file beyond any of
// them is malformed, at the line where it goes beyond.
// Elements open at once, anywhere in the file.
inline constexpr int kMaxNesting = 64;
// Cells of all the tables of a topic, counted as the browser lays them out:
// each table as a grid of its rows by its widest row, the columns that cells
// spanning several rows push aside included. A table holds no table.
inline constexpr qint64 kMaxTopicCells = 2500;
// Elements shown in a topic, each line of a <pre> counted as a line break.
inline constexpr qint64 kMaxTopicElements = 10000;
// Items of one list.
inline constexpr qint64 kMaxListItems = 1000;
// Characters (UTF-16 code units) of the text of a topic.
inline constexpr qint64 kMaxTopicText = 200000;
// Characters between two places where a line may break.
inline constexpr qint64 kMaxWord = 1000;
// Code points of one character as shown, a letter with its combining marks
// (a grapheme cluster).
inline constexpr qint64 kMaxCluster = 32;
// Characters of a title, blanks simplified: a topic's <h1>, the file's
// <head><title>.
inline constexpr qint64 kMaxTitle = 200;

struct HelpTopic {
  QString Title;  // the text of its <h1>, blanks simplified
  QString Body;   // the rest: the reader's canonical rich text of it
};

class HelpFile {
 public:
  // Parses the bytes of a help file; name is the file's name for the
  // messages. Throws HelpError when the bytes are not UTF-8 or the file is
  // malformed.
  static HelpFile Parse(const QByteArray& content, const QString& name);
  // Reads a regular file of at most kMaxHelpFileSize bytes and parses it.
  // Throws HelpError, whose message says why the file cannot be shown.
  static HelpFile Load(const QString& path, const QString& name);

  // The file's <head><title>, blanks simplified, or empty.
  const QString& Caption() const noexcept { return caption_; }
  // The topic of a context; throws HelpError when the file has none.
  const HelpTopic& Topic(quint32 context) const;
  // The contexts that have a topic, in increasing order.
  QList<quint32> Contexts() const;

 private:
  friend class HelpFileParser;

  QString name_;
  QString caption_;
  QHash<quint32, HelpTopic> topics_;
};

// The context of a topic id "context-N" or of a link "#context-N"; nothing
// for any other text.
std::optional<quint32> ContextOfId(QStringView id);
std::optional<quint32> ContextOfLink(QStringView href);

}  // namespace tessolo::help
