// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_file.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tessolo::help {

namespace {

// How an element that the viewer shows is written in the rich text.
enum class TShown { kNo, kElement, kVoid, kLink };

// The elements a topic may use, by their name as written; every other
// element is left out together with its content. None of these loads
// anything.
TShown KindOf(QStringView name) {
  static const QHash<QString, TShown> kShown = [] {
    QHash<QString, TShown> shown;
    for (const char* element :
         {"p", "div", "span", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "li", "dl", "dt", "dd", "b", "i",
          "u", "s", "em", "strong", "code", "kbd", "samp", "var", "tt", "sub", "sup", "small", "big", "cite", "dfn",
          "pre", "blockquote", "table", "thead", "tbody", "tfoot", "tr", "th", "td"}) {
      shown.insert(QString::fromLatin1(element), TShown::kElement);
    }
    shown.insert(QStringLiteral("br"), TShown::kVoid);
    shown.insert(QStringLiteral("hr"), TShown::kVoid);
    shown.insert(QStringLiteral("a"), TShown::kLink);
    return shown;
  }();
  return kShown.value(name.toString(), TShown::kNo);
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A fault that makes the file malformed, at the given line or, without
// one, at the reader's.
struct TMalformed {
  std::optional<qint64> line;
};

// Writes the rich text of a topic's content, made only of the shown
// elements. Attributes are dropped, except a link to a context of the
// same file; a link anywhere else keeps its text and loses its target.
class TRichTextFilter {
 public:
  void Start(QStringView name, const QXmlStreamAttributes& attributes) {
    const TShown kind = dropped_ > 0 ? TShown::kNo : KindOf(name);
    if (kind == TShown::kNo) {
      ++dropped_;
      return;
    }
    QString closer = QStringLiteral("</%1>").arg(name);
    if (kind == TShown::kVoid) {
      html_ += QStringLiteral("<%1>").arg(name);
      closer.clear();
    } else if (kind == TShown::kLink) {
      if (const auto context = ContextOfLink(attributes.value(QLatin1StringView("href")))) {
        html_ += QStringLiteral("<a href=\"#context-%1\">").arg(*context);
      } else {
        closer.clear();
      }
    } else {
      html_ += QStringLiteral("<%1>").arg(name);
    }
    closers_.push_back(std::move(closer));
  }

  void End() {
    if (dropped_ > 0) {
      --dropped_;
      return;
    }
    html_ += closers_.back();
    closers_.pop_back();
  }

  void Text(QStringView text) {
    if (dropped_ == 0) html_ += text.toString().toHtmlEscaped();
  }

  QString Take() { return std::move(html_); }

 private:
  QString html_;
  std::vector<QString> closers_;  // what closes each open shown element
  int dropped_ = 0;               // open elements inside a left-out one, itself included
};

}  // namespace

// Reads the file with Qt's XML reader, as written: without namespace
// processing, the one namespace of a help file is XHTML's, as the default
// namespace; a prefixed element is unknown.
class THelpFileReader {
 public:
  THelpFileReader(THelpFile& file, const QByteArray& content) : file_(file), xml_(content) {
    xml_.setNamespaceProcessing(false);
  }

  void Read() {
    try {
      while (!xml_.atEnd()) Next();
      if (xml_.hasError()) throw TMalformed{};
    } catch (const TMalformed& malformed) {
      throw EHelpError(message::Malformed(file_.name_, malformed.line.value_or(xml_.lineNumber())));
    }
  }

 private:
  enum class TRole { kOther, kHead, kCaption };
  enum class TStage { kTitle, kInTitle, kBody };
  struct TTopic {
    quint32 context = 0;
    std::size_t depth = 0;  // nesting depth of the <section>; its <h1> is one deeper
    TStage stage = TStage::kTitle;
    QString title;  // as read, until its </h1>
    TRichTextFilter body;
  };

  void Next() {
    switch (xml_.readNext()) {
      case QXmlStreamReader::StartDocument:
        // The bytes are UTF-8, whatever the declaration says.
        if (!xml_.documentEncoding().isEmpty() && xml_.documentEncoding().compare(u"UTF-8", Qt::CaseInsensitive) != 0) {
          throw TMalformed{};
        }
        break;
      case QXmlStreamReader::DTD:
        // No declaration is known: a DOCTYPE with an internal subset is
        // malformed at the line where it starts.
        if (xml_.text().contains(u'[')) throw TMalformed{xml_.lineNumber() - xml_.text().count(u'\n')};
        break;
      // An entity that an outside DTD might declare (that DTD is never read).
      case QXmlStreamReader::EntityReference: throw TMalformed{};
      case QXmlStreamReader::StartElement: Start(); break;
      case QXmlStreamReader::EndElement: End(); break;
      case QXmlStreamReader::Characters: Text(xml_.text()); break;
      default: break;
    }
  }

  void Start() {
    const QStringView element = xml_.qualifiedName();
    const QXmlStreamAttributes attributes = xml_.attributes();
    if (open_.empty() && element != u"html") throw TMalformed{};
    // The default namespace may be XHTML's, and no other.
    if (attributes.hasAttribute(QLatin1StringView("xmlns")) && attributes.value(QLatin1StringView("xmlns")) != u"http://www.w3.org/1999/xhtml") {
      throw TMalformed{};
    }
    const TRole parent = open_.empty() ? TRole::kOther : open_.back();
    open_.push_back(element == u"head"                                           ? TRole::kHead
                    : element == u"title" && parent == TRole::kHead && !topic_ ? TRole::kCaption
                                                                               : TRole::kOther);
    const QStringView id = attributes.value(QLatin1StringView("id"));
    if (element == u"section" && id.startsWith(u"context-")) {
      const auto context = ContextOfId(id);
      if (!context || topic_ || file_.topics_.contains(*context)) throw TMalformed{};
      topic_ = std::make_unique<TTopic>();
      topic_->context = *context;
      topic_->depth = open_.size();
    } else if (topic_ && topic_->stage == TStage::kTitle) {
      if (element != u"h1") throw TMalformed{};
      topic_->stage = TStage::kInTitle;
    } else if (topic_ && topic_->stage == TStage::kBody) {
      topic_->body.Start(element, attributes);
    }
  }

  void End() {
    if (open_.back() == TRole::kCaption) file_.caption_ = file_.caption_.simplified();
    if (topic_ && open_.size() == topic_->depth) {
      if (topic_->stage != TStage::kBody) throw TMalformed{};
      file_.topics_.insert(topic_->context, {std::move(topic_->title), topic_->body.Take()});
      topic_.reset();
    } else if (topic_ && topic_->stage == TStage::kInTitle && open_.size() == topic_->depth + 1) {
      topic_->title = topic_->title.simplified();
      if (topic_->title.isEmpty()) throw TMalformed{};
      topic_->stage = TStage::kBody;
    } else if (topic_ && topic_->stage == TStage::kBody) {
      topic_->body.End();
    }
    open_.pop_back();
  }

  void Text(QStringView text) {
    if (!topic_) {
      if (open_.back() == TRole::kCaption) file_.caption_ += text;
    } else if (topic_->stage == TStage::kTitle) {
      if (!std::all_of(text.begin(), text.end(), IsBlank)) throw TMalformed{};
    } else if (topic_->stage == TStage::kInTitle) {
      topic_->title += text;
    } else {
      topic_->body.Text(text);
    }
  }

  THelpFile& file_;
  QXmlStreamReader xml_;
  std::vector<TRole> open_;  // the open elements, outermost first
  std::unique_ptr<TTopic> topic_;
};

THelpFile THelpFile::Parse(const QByteArray& content, const QString& name) {
  if (!content.isValidUtf8()) throw EHelpError(message::NotUtf8(name));
  THelpFile file;
  file.name_ = name;
  THelpFileReader(file, content).Read();
  return file;
}

THelpFile THelpFile::Load(const QString& path, const QString& name) {
  const QFileInfo info(path);
  if (!info.exists()) throw EHelpError(message::FileNotFound(name));
  // A device or a pipe could be read without end.
  if (!info.isFile()) throw EHelpError(message::NotRegular(name));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EHelpError(file.error() == QFileDevice::PermissionsError ? message::AccessDenied(name)
                                                                   : message::FileUnreadable(name));
  }
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) throw EHelpError(message::FileUnreadable(name));
  return Parse(content, name);
}

const THelpTopic& THelpFile::Topic(quint32 context) const {
  const auto found = topics_.constFind(context);
  if (found == topics_.cend()) throw EHelpError(message::NoTopic(name_, context));
  return *found;
}

}  // namespace tessolo::help
