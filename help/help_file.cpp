#include "help_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <utility>

namespace tessolo::help {

HelpError::HelpError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

namespace message {
QString FileNotFound(const QString& file) {
  return QStringLiteral("Le fichier d'aide « %1 » est introuvable.").arg(file);
}
QString FileUnreadable(const QString& file) {
  return QStringLiteral("Le fichier d'aide « %1 » ne peut pas être lu.").arg(file);
}
QString FileTooLarge(const QString& file) {
  return QStringLiteral("Le fichier d'aide « %1 » est trop volumineux (plus de %2 Mo).")
      .arg(file)
      .arg(kMaxHelpFileSize / (1024 * 1024));
}
QString NotUtf8(const QString& file) {
  return QStringLiteral("Le fichier d'aide « %1 » n'est pas codé en UTF-8.").arg(file);
}
QString Malformed(const QString& file, qint64 line) {
  return QStringLiteral("Le fichier d'aide « %1 » est mal formé (ligne %2).").arg(file).arg(line);
}
QString NoTopic(const QString& file, quint32 context) {
  return QStringLiteral("Le fichier d'aide « %1 » ne contient pas de rubrique pour le contexte %2.")
      .arg(file)
      .arg(context);
}
QString BadArguments() {
  return QStringLiteral(
      "Arguments incorrects. Utilisation : tessolo-help <fenêtre> <fichier> <commande> "
      "<contexte>, où la fenêtre, la commande et le contexte sont des nombres entiers.");
}
QString UnsupportedCommand(quint32 command) {
  return QStringLiteral(
             "La commande d'aide %1 n'est pas prise en charge : seule la commande 1, "
             "qui affiche la rubrique d'un contexte, l'est.")
      .arg(command);
}
}  // namespace message

namespace {

// A whole number of at most 32 bits in canonical decimal: digits only, no
// sign, no blank, no leading zero.
std::optional<quint32> CanonicalNumber(QStringView digits) {
  if (digits.isEmpty() || digits.size() > 10) return std::nullopt;
  if (digits.size() > 1 && digits.front() == u'0') return std::nullopt;
  quint64 value = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<quint32>(value);
}

// The elements a topic may use; every other element is left out together
// with its content. None of these loads anything.
bool IsShownElement(QStringView name) {
  static constexpr QStringView shown[] = {
      u"p",     u"div",    u"span", u"br",  u"hr",   u"h1",   u"h2",    u"h3",    u"h4",
      u"h5",    u"h6",     u"ul",   u"ol",  u"li",   u"dl",   u"dt",    u"dd",    u"b",
      u"i",     u"u",      u"s",    u"em",  u"strong", u"code", u"kbd", u"samp",  u"var",
      u"tt",    u"sub",    u"sup",  u"small", u"big", u"cite", u"dfn",  u"pre",   u"blockquote",
      u"table", u"thead",  u"tbody", u"tfoot", u"tr", u"th",   u"td",    u"a"};
  return std::find(std::begin(shown), std::end(shown), name) != std::end(shown);
}

bool IsVoidElement(QStringView name) { return name == u"br" || name == u"hr"; }

// Rewrites the content of a topic as rich text made only of the shown
// elements. Attributes are dropped, except a link to a context of the same
// file and the spans of table cells; a link anywhere else keeps its text
// and loses its target.
class RichTextFilter {
 public:
  void Start(QStringView name, const QXmlStreamAttributes& attributes) {
    if (dropped_ > 0 || !IsShownElement(name)) {
      ++dropped_;
      return;
    }
    if (name == u"a") {
      const auto context = ContextOfLink(attributes.value(QLatin1String("href")));
      if (context) {
        html_ += QStringLiteral("<a href=\"#context-%1\">").arg(*context);
        closers_.append(QStringLiteral("</a>"));
      } else {
        closers_.append(QString());
      }
      return;
    }
    html_ += u'<' + name.toString();
    if (name == u"td" || name == u"th") {
      for (const QLatin1String span : {QLatin1String("colspan"), QLatin1String("rowspan")}) {
        const auto value = CanonicalNumber(attributes.value(span));
        if (value && *value <= 1000) html_ += QStringLiteral(" %1=\"%2\"").arg(span).arg(*value);
      }
    }
    html_ += u'>';
    closers_.append(IsVoidElement(name) ? QString() : QStringLiteral("</%1>").arg(name));
  }

  void End() {
    if (dropped_ > 0) {
      --dropped_;
      return;
    }
    html_ += closers_.takeLast();
  }

  void Text(QStringView text) {
    if (dropped_ == 0) html_ += text.toString().toHtmlEscaped();
  }

  QString Take() { return std::move(html_); }

 private:
  QString html_;
  QList<QString> closers_;  // for each open shown element, what closes it
  int dropped_ = 0;         // open elements inside a left-out one, itself included
};

struct TopicBuilder {
  enum class Stage { Title, InTitle, Body };

  quint32 context = 0;
  qsizetype depth = 0;       // nesting depth of the <section>
  qsizetype titleDepth = 0;  // nesting depth of its <h1>
  Stage stage = Stage::Title;
  QString title;
  RichTextFilter body;
};

}  // namespace

HelpFile HelpFile::Parse(const QByteArray& content, const QString& name) {
  QStringDecoder toUtf16(QStringDecoder::Utf8);
  const QString text = toUtf16(content);
  if (toUtf16.hasError()) throw HelpError(message::NotUtf8(name));

  HelpFile file;
  file.name_ = name;
  QXmlStreamReader xml(text);
  const auto malformed = [&] { return HelpError(message::Malformed(name, xml.lineNumber())); };

  QStringList open;  // the open elements, outermost first
  std::optional<TopicBuilder> topic;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        const QStringView element = xml.name();
        if (open.isEmpty() && element != u"html") throw malformed();
        open.append(element.toString());
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView id = attributes.value(QLatin1String("id"));
        if (element == u"section" && id.startsWith(u"context-")) {
          const auto context = ContextOfId(id);
          if (!context || topic || file.topics_.contains(*context)) throw malformed();
          topic.emplace();
          topic->context = *context;
          topic->depth = open.size();
        } else if (topic && topic->stage == TopicBuilder::Stage::Title) {
          if (element != u"h1") throw malformed();
          topic->stage = TopicBuilder::Stage::InTitle;
          topic->titleDepth = open.size();
        } else if (topic && topic->stage == TopicBuilder::Stage::Body) {
          topic->body.Start(element, attributes);
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        if (topic && open.size() == topic->depth) {
          if (topic->stage != TopicBuilder::Stage::Body) throw malformed();
          file.topics_.insert(topic->context, {topic->title, topic->body.Take()});
          topic.reset();
        } else if (topic && topic->stage == TopicBuilder::Stage::InTitle &&
                   open.size() == topic->titleDepth) {
          topic->title = topic->title.simplified();
          if (topic->title.isEmpty()) throw malformed();
          topic->stage = TopicBuilder::Stage::Body;
        } else if (topic && topic->stage == TopicBuilder::Stage::Body) {
          topic->body.End();
        }
        open.removeLast();
        break;
      case QXmlStreamReader::Characters:
        if (!topic) {
          if (open.size() >= 2 && open.last() == u"title" && open[open.size() - 2] == u"head") {
            file.caption_ += xml.text();
          }
        } else if (topic->stage == TopicBuilder::Stage::Title) {
          if (!xml.isWhitespace()) throw malformed();
        } else if (topic->stage == TopicBuilder::Stage::InTitle) {
          topic->title += xml.text();
        } else {
          topic->body.Text(xml.text());
        }
        break;
      case QXmlStreamReader::EntityReference:
        // An entity the file does not declare, such as an HTML named one.
        throw malformed();
      default:
        break;
    }
  }
  if (xml.hasError()) throw malformed();
  file.caption_ = file.caption_.simplified();
  return file;
}

HelpFile HelpFile::Load(const QString& path, const QString& name) {
  const QFileInfo info(path);
  if (!info.exists()) throw HelpError(message::FileNotFound(name));
  // Only a regular file: a device or a pipe could be read without end.
  if (!info.isFile()) throw HelpError(message::FileUnreadable(name));
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly)) throw HelpError(message::FileUnreadable(name));
  const QByteArray content = source.read(kMaxHelpFileSize + 1);
  if (source.error() != QFileDevice::NoError) throw HelpError(message::FileUnreadable(name));
  if (content.size() > kMaxHelpFileSize) throw HelpError(message::FileTooLarge(name));
  return Parse(content, name);
}

const HelpTopic& HelpFile::Topic(quint32 context) const {
  const auto found = topics_.constFind(context);
  if (found == topics_.cend()) throw HelpError(message::NoTopic(name_, context));
  return *found;
}

std::optional<quint32> ContextOfId(QStringView id) {
  if (!id.startsWith(u"context-")) return std::nullopt;
  return CanonicalNumber(id.sliced(8));
}

std::optional<quint32> ContextOfLink(QStringView href) {
  if (!href.startsWith(u'#')) return std::nullopt;
  return ContextOfId(href.sliced(1));
}

}  // namespace tessolo::help
