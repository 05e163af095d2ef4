// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The help file: well-formed XHTML in UTF-8, one <section id="context-N">
// per topic, its <h1> title first. The reader keeps a fixed set of
// formatting elements and gives the browser a rich text of those alone:
// no script, image, style sheet or outside link, nothing of the file itself.
#pragma once

#include <QHash>
#include <optional>

#include "help_messages.h"

namespace tessolo::help {

struct THelpTopic {
  QString title;  // the text of its <h1>, blanks simplified
  QString body;   // the rest: the reader's rich text of it
};

class THelpFile {
 public:
  // Parses the bytes of a help file, named name in the messages. Throws
  // EHelpError when they are not UTF-8 or the file is malformed.
  static THelpFile Parse(const QByteArray& content, const QString& name);
  // Reads a regular file and parses it; EHelpError says why it cannot.
  static THelpFile Load(const QString& path, const QString& name);

  // The file's <head><title>, blanks simplified, or empty.
  const QString& Caption() const noexcept { return caption_; }
  // The topic of a context; throws EHelpError when the file has none.
  const THelpTopic& Topic(quint32 context) const;

 private:
  friend class THelpFileReader;

  QString name_;
  QString caption_;
  QHash<quint32, THelpTopic> topics_;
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
