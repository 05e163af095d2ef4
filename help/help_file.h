// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help file: well-formed XHTML in UTF-8, one <section id="context-N">
// per topic, its <h1> title first. The reader keeps a fixed set of
// formatting elements in a fixed structure (rows in tables, cells in rows,
// items in lists), within bounds that keep the layout quick, and gives the
// browser a canonical rich text of what it accepted: no script, image,
// style sheet or outside link, nothing of the file itself.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "help_messages.h"

namespace tessolo::help {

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
// Elements shown in a topic, each line of a <pre> counted as a line break
// and each run of text that the layout shapes on its own as one.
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

 private:
  friend class HelpFileParser;

  QString name_;
  QString caption_;
  QHash<quint32, HelpTopic> topics_;
};

// The context of a topic id "context-N" or of a link "#context-N"; nothing
// for any other text.
inline std::optional<quint32> ContextOfId(QStringView id) {
  return id.startsWith(u"context-") ? DecimalNumber<quint32>(id.sliced(8)) : std::nullopt;
}
inline std::optional<quint32> ContextOfLink(QStringView href) {
  return href.startsWith(u'#') ? ContextOfId(href.sliced(1)) : std::nullopt;
}

}  // namespace tessolo::help
