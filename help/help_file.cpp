// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_file.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <vector>

namespace tessolo::help {

namespace {

// The elements a topic may use, by their name as written, none of which
// loads anything; any other is left out together with its content.
bool IsShown(QStringView name) {
  static const QStringList kShown = QStringLiteral(
      "p div span br hr h1 h2 h3 h4 h5 h6 ul ol li dl dt dd b i u s em strong code kbd samp var tt sub sup small "
      "big cite dfn pre blockquote table thead tbody tfoot tr th td a").split(u' ');
  return kShown.contains(name);
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Makes the file malformed, at that line or, without one, at the reader's.
struct TMalformed {
  std::optional<qint64> line;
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
  // The rich text of a topic is made of the shown elements alone, without
  // attributes but a link's to a context of the same file; a link anywhere
  // else keeps its text and loses its target.
  struct TTopic {
    quint32 context = 0;
    std::size_t depth = 0;  // nesting depth of the <section>; its <h1> is one deeper
    TStage stage = TStage::kTitle;
    QString title;  // as read, until its </h1>
    QString body;
    std::vector<QString> closers;  // what closes each open shown element
    int dropped = 0;               // open elements inside a left-out one, itself included
  };

  void StartShown(TTopic& topic, QStringView name, const QXmlStreamAttributes& attributes) {
    if (topic.dropped > 0 || !IsShown(name)) {
      ++topic.dropped;
      return;
    }
    QString opener = QStringLiteral("<%1>").arg(name);
    QString closer = name == u"br" || name == u"hr" ? QString() : QStringLiteral("</%1>").arg(name);
    if (name == u"a") {
      const auto context = ContextOfLink(attributes.value(QLatin1StringView("href")));
      opener = context ? QStringLiteral("<a href=\"#context-%1\">").arg(*context) : QString();
      if (!context) closer.clear();
    }
    topic.body += opener;
    topic.closers.push_back(std::move(closer));
  }

  void EndShown(TTopic& topic) {
    if (topic.dropped > 0) {
      --topic.dropped;
    } else {
      topic.body += topic.closers.back();
      topic.closers.pop_back();
    }
  }

  void Next() {
    switch (xml_.readNext()) {
      case QXmlStreamReader::StartDocument:  // the bytes are UTF-8, whatever it declares
        if (!xml_.documentEncoding().isEmpty() && xml_.documentEncoding().compare(u"UTF-8", Qt::CaseInsensitive)) {
          throw TMalformed{};
        }
        break;
      case QXmlStreamReader::DTD:  // no declaration is known: malformed where it starts
        if (xml_.text().contains(u'[')) throw TMalformed{xml_.lineNumber() - xml_.text().count(u'\n')};
        break;
      case QXmlStreamReader::EntityReference: throw TMalformed{};  // of an outside DTD, never read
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
    const QStringView space = attributes.value(QLatin1StringView("xmlns"));
    if (!space.isEmpty() && space != u"http://www.w3.org/1999/xhtml") throw TMalformed{};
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
      StartShown(*topic_, element, attributes);
    }
  }

  void End() {
    if (open_.back() == TRole::kCaption) file_.caption_ = file_.caption_.simplified();
    if (topic_ && open_.size() == topic_->depth) {
      if (topic_->stage != TStage::kBody) throw TMalformed{};
      file_.topics_.insert(topic_->context, {std::move(topic_->title), std::move(topic_->body)});
      topic_.reset();
    } else if (topic_ && topic_->stage == TStage::kInTitle && open_.size() == topic_->depth + 1) {
      topic_->title = topic_->title.simplified();
      if (topic_->title.isEmpty()) throw TMalformed{};
      topic_->stage = TStage::kBody;
    } else if (topic_ && topic_->stage == TStage::kBody) {
      EndShown(*topic_);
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
      if (topic_->dropped == 0) topic_->body += text.toString().toHtmlEscaped();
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
  // A device or a pipe could be read without end.
  const QFileInfo info(path);
  if (!info.isFile()) throw EHelpError(info.exists() ? message::NotRegular(name) : message::FileNotFound(name));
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
