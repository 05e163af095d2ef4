// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_file.h"

#include <QFile>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor.h"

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
QString OutOfMemory() {
  return QStringLiteral("La mémoire manque pour afficher l'aide.");
}
QString Unexpected() {
  return QStringLiteral("Une erreur inattendue empêche d'afficher l'aide.");
}
QString NoDisplay() {
  return QStringLiteral("L'aide ne peut pas s'afficher : aucun écran n'est disponible.");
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

// How an element the viewer shows takes part in the layout.
enum class Shown { No, Inline, Block, Void, Table, Row, Cell, List, ListItem, Link };

// The elements a topic may use; every other element is left out together
// with its content. None of these loads anything.
Shown KindOf(QStringView name) {
  struct Entry {
    QStringView name;
    Shown kind;
  };
  static constexpr Entry shown[] = {
      {u"p", Shown::Block},        {u"div", Shown::Block},     {u"span", Shown::Inline},
      {u"br", Shown::Void},        {u"hr", Shown::Void},       {u"h1", Shown::Block},
      {u"h2", Shown::Block},       {u"h3", Shown::Block},      {u"h4", Shown::Block},
      {u"h5", Shown::Block},       {u"h6", Shown::Block},      {u"ul", Shown::List},
      {u"ol", Shown::List},        {u"li", Shown::ListItem},   {u"dl", Shown::Block},
      {u"dt", Shown::Block},       {u"dd", Shown::Block},      {u"b", Shown::Inline},
      {u"i", Shown::Inline},       {u"u", Shown::Inline},      {u"s", Shown::Inline},
      {u"em", Shown::Inline},      {u"strong", Shown::Inline}, {u"code", Shown::Inline},
      {u"kbd", Shown::Inline},     {u"samp", Shown::Inline},   {u"var", Shown::Inline},
      {u"tt", Shown::Inline},      {u"sub", Shown::Inline},    {u"sup", Shown::Inline},
      {u"small", Shown::Inline},   {u"big", Shown::Inline},    {u"cite", Shown::Inline},
      {u"dfn", Shown::Inline},     {u"pre", Shown::Block},     {u"blockquote", Shown::Block},
      {u"table", Shown::Table},    {u"thead", Shown::Block},   {u"tbody", Shown::Block},
      {u"tfoot", Shown::Block},    {u"tr", Shown::Row},        {u"th", Shown::Cell},
      {u"td", Shown::Cell},        {u"a", Shown::Link}};
  const auto found =
      std::find_if(std::begin(shown), std::end(shown), [&](const Entry& entry) { return entry.name == name; });
  return found == std::end(shown) ? Shown::No : found->kind;
}

// A fault that makes the file malformed, at the given line or, without
// one, at the parser's.
struct Beyond {
  std::optional<qint64> line;
};

// The value of an attribute without namespace, empty when it is absent.
QString AttributeOf(const XML_Char** attributes, const char* name) {
  for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], name) == 0) return QString::fromUtf8(attribute[1]);
  }
  return {};
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Guards the text of one run of inline content, a paragraph as the
// browser lays it out: no word longer than kMaxWord, no character longer
// than kMaxCluster code points. The run is checked when it ends, so that a
// word or a character split across elements is seen whole.
class TextRun {
 public:
  void Append(QStringView text, qint64 line) {
    pieces_.push_back({text_.size(), line});
    text_ += text;
  }

  // Checks the run and starts the next one; gives the line of the first
  // fault, if any.
  std::optional<qint64> End() {
    std::optional<qint64> fault;
    if (!text_.isEmpty()) {
      if (const auto at = FirstFault()) fault = LineAt(*at);
    }
    text_.clear();
    pieces_.clear();
    return fault;
  }

 private:
  struct Piece {
    qsizetype offset;
    qint64 line;
  };

  std::optional<qsizetype> FirstFault() const {
    // A word ends where a line may break; the blanks before that place
    // hang past the end of the line and are not part of it.
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, text_);
    for (qsizetype start = 0; start < text_.size();) {
      const qsizetype next = words.toNextBoundary();
      if (next < 0) break;
      qsizetype end = next;
      while (end > start && IsBlank(text_[end - 1])) --end;
      if (end - start > kMaxWord) return start + kMaxWord;
      start = next;
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text_);
    for (qsizetype start = 0; start < text_.size();) {
      const qsizetype next = characters.toNextBoundary();
      if (next < 0) break;
      // Code points: a surrogate pair is one.
      if (next - start > kMaxCluster &&
          QStringView(text_).sliced(start, next - start).toUcs4().size() > kMaxCluster) {
        return start;
      }
      start = next;
    }
    return std::nullopt;
  }

  qint64 LineAt(qsizetype offset) const {
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                  [](qsizetype at, const Piece& p) { return at < p.offset; });
    if (piece == pieces_.begin()) return pieces_.empty() ? 1 : pieces_.front().line;
    --piece;
    const QStringView before = QStringView(text_).sliced(piece->offset, offset - piece->offset);
    return piece->line + before.count(u'\n');
  }

  QString text_;
  std::vector<Piece> pieces_;
};

// The cells of one table as the browser lays them out: a grid of its rows
// by its widest row. A row is at most as wide as its own cells' column
// spans plus those of the cells above that span down into it, which push
// its cells aside.
class TableCells {
 public:
  void StartRow() {
    ++rows_;
    width_ = 0;
    pushed_ = 0;
    std::erase_if(spanningDown_, [&](const Spanning& cell) { return cell.endRow <= rows_; });
    for (const Spanning& cell : spanningDown_) pushed_ += cell.columns;
    inRow_ = true;
  }
  // Spans of at least 1; a cell outside a row starts one.
  void AddCell(qint64 columns, qint64 rowSpan) {
    if (!inRow_) StartRow();
    width_ += columns;
    widest_ = std::max(widest_, width_ + pushed_);
    if (rowSpan > 1) spanningDown_.push_back({rows_ + rowSpan, columns});
  }
  qint64 Rows() const { return rows_; }
  qint64 Columns() const { return widest_; }

 private:
  struct Spanning {
    qint64 endRow;  // the first row it leaves, counted from 1
    qint64 columns;
  };
  qint64 rows_ = 0;
  qint64 width_ = 0;   // the row being read: its own cells' spans
  qint64 pushed_ = 0;  // and those of the cells above that reach into it
  qint64 widest_ = 0;
  std::vector<Spanning> spanningDown_;
  bool inRow_ = false;
};

// Rewrites the content of a topic as rich text made only of the shown
// elements, and holds it within the topic's bounds. Attributes are dropped,
// except a link to a context of the same file and the spans of table
// cells; a link anywhere else keeps its text and loses its target.
class RichTextFilter {
 public:
  void Start(QStringView name, const XML_Char** attributes) {
    if (dropped_ > 0) {
      ++dropped_;
      return;
    }
    const Shown kind = KindOf(name);
    if (kind == Shown::No) {
      ++dropped_;
      return;
    }
    if (++elements_ > kMaxTopicElements) throw Beyond{};
    if (kind != Shown::Inline && kind != Shown::Link) EndRun();
    open_.push_back(kind);

    switch (kind) {
      case Shown::Link: {
        const auto context = ContextOfLink(AttributeOf(attributes, "href"));
        if (context) {
          html_ += QStringLiteral("<a href=\"#context-%1\">").arg(*context);
          closers_.append(QStringLiteral("</a>"));
        } else {
          closers_.append(QString());
        }
        return;
      }
      case Shown::Table:
        if (tables_.size() >= kMaxTableNesting) throw Beyond{};
        tables_.emplace_back();
        break;
      case Shown::Row:
        if (!tables_.empty()) {
          tables_.back().StartRow();
          CheckCells();
        }
        break;
      case Shown::List:
        listItems_.push_back(0);
        break;
      case Shown::ListItem:
        if (!listItems_.empty() && ++listItems_.back() > kMaxListItems) throw Beyond{};
        break;
      default:
        break;
    }
    html_ += u'<' + name.toString();
    if (kind == Shown::Cell) AddCell(attributes);
    html_ += u'>';
    closers_.append(kind == Shown::Void ? QString() : QStringLiteral("</%1>").arg(name));
  }

  void End() {
    if (dropped_ > 0) {
      --dropped_;
      return;
    }
    const Shown kind = open_.back();
    open_.pop_back();
    if (kind != Shown::Inline && kind != Shown::Link) EndRun();
    if (kind == Shown::Table) {
      finishedCells_ += Count(tables_.back());
      tables_.pop_back();
    } else if (kind == Shown::List) {
      listItems_.pop_back();
    }
    html_ += closers_.takeLast();
  }

  void Text(QStringView text, qint64 line) {
    if (dropped_ > 0) return;
    text_ += text.size();
    if (text_ > kMaxTopicText) throw Beyond{};
    run_.Append(text, line);
    html_ += text.toString().toHtmlEscaped();
  }

  // The topic's rich text, once its last run is checked.
  QString Take() {
    EndRun();
    return std::move(html_);
  }

 private:
  void EndRun() {
    if (const auto line = run_.End()) throw Beyond{line};
  }

  static qint64 Count(const TableCells& table) { return std::max<qint64>(table.Rows(), 1) * table.Columns(); }

  void CheckCells() const {
    qint64 cells = finishedCells_;
    for (const TableCells& open : tables_) {
      // Each factor alone first, so that the product stays small.
      if (open.Rows() > kMaxTopicCells || open.Columns() > kMaxTopicCells) throw Beyond{};
      cells += Count(open);
    }
    if (cells > kMaxTopicCells) throw Beyond{};
  }

  void AddCell(const XML_Char** attributes) {
    qint64 spans[2] = {1, 1};
    int i = 0;
    for (const char* span : {"colspan", "rowspan"}) {
      const auto value = CanonicalNumber(AttributeOf(attributes, span));
      if (value) {
        html_ += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(span)).arg(*value);
        spans[i] = std::max<qint64>(*value, 1);
      }
      ++i;
    }
    if (tables_.empty()) return;
    // A span alone may be beyond the bound: compare before adding.
    if (spans[0] > kMaxTopicCells) throw Beyond{};
    tables_.back().AddCell(spans[0], spans[1]);
    CheckCells();
  }

  QString html_;
  QList<QString> closers_;     // for each open shown element, what closes it
  std::vector<Shown> open_;    // the open shown elements
  int dropped_ = 0;            // open elements inside a left-out one, itself included
  qint64 elements_ = 0;
  qint64 text_ = 0;
  std::vector<TableCells> tables_;   // the open tables, outermost first
  qint64 finishedCells_ = 0;         // the cells of the tables already closed
  std::vector<qint64> listItems_;    // the items of each open list
  TextRun run_;
};

}  // namespace

// Reads the file with expat, which parses in linear time whatever the
// file holds (the attributes of an element included) and lets every
// declaration be refused where it stands, before anything is expanded.
class HelpFileParser {
 public:
  HelpFileParser(const QString& name, HelpFile& file) : name_(name), file_(file) {
    // Names come as namespace URI, separator, local name; the viewer goes
    // by the local name, whatever the namespace.
    parser_ = XML_ParserCreateNS("UTF-8", kNamespaceSeparator);
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(parser_, &OnText);
    XML_SetStartDoctypeDeclHandler(parser_, &OnDoctype);
    XML_SetEndDoctypeDeclHandler(parser_, &OnDoctypeEnd);
    // No declaration of any kind, so no entity to expand: only the XML
    // entities and numeric references are known.
    XML_SetEntityDeclHandler(parser_, &OnEntityDeclaration);
    XML_SetElementDeclHandler(parser_, &OnElementDeclaration);
    XML_SetAttlistDeclHandler(parser_, &OnAttributeDeclaration);
    XML_SetNotationDeclHandler(parser_, &OnNotationDeclaration);
    // An entity that an outside DTD might declare, which is never read.
    XML_SetSkippedEntityHandler(parser_, &OnSkippedEntity);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
  }
  ~HelpFileParser() { XML_ParserFree(parser_); }
  HelpFileParser(const HelpFileParser&) = delete;
  HelpFileParser& operator=(const HelpFileParser&) = delete;

  void Parse(const QByteArray& content) {
    const XML_Status status = XML_Parse(parser_, content.constData(), static_cast<int>(content.size()), XML_TRUE);
    if (stop_) std::rethrow_exception(stop_);
    if (status != XML_STATUS_OK) {
      if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
      throw Malformed(XML_GetCurrentLineNumber(parser_));
    }
    file_.caption_ = file_.caption_.simplified();
  }

 private:
  static constexpr XML_Char kNamespaceSeparator = '\x01';

  enum class Stage { Title, InTitle, Body };
  struct Topic {
    quint32 context = 0;
    qsizetype depth = 0;       // nesting depth of the <section>
    qsizetype titleDepth = 0;  // nesting depth of its <h1>
    Stage stage = Stage::Title;
    QString title;
    RichTextFilter body;
  };

  HelpError Malformed(qint64 line) const { return HelpError(message::Malformed(name_, line)); }
  qint64 Line() const { return static_cast<qint64>(XML_GetCurrentLineNumber(parser_)); }

  static QStringView LocalName(const XML_Char* name, QString& buffer) {
    const char* local = std::strrchr(name, kNamespaceSeparator);
    buffer = QString::fromUtf8(local ? local + 1 : name);
    return buffer;
  }

  // Runs a handler's work; a failure stops the parser and is thrown once
  // XML_Parse returns, never through expat's frames.
  template <typename Work>
  static void Guarded(void* data, Work&& work) {
    auto& self = *static_cast<HelpFileParser*>(data);
    if (self.stop_) return;
    try {
      work(self);
    } catch (const Beyond& beyond) {
      self.Stop(std::make_exception_ptr(self.Malformed(beyond.line.value_or(self.Line()))));
    } catch (...) {
      self.Stop(std::current_exception());
    }
  }
  void Stop(std::exception_ptr failure) {
    stop_ = std::move(failure);
    XML_StopParser(parser_, XML_FALSE);
  }
  static void Refuse(void* data) {
    Guarded(data, [](HelpFileParser& self) { throw self.Malformed(self.Line()); });
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    Guarded(data, [&](HelpFileParser& self) { self.Start(name, attributes); });
  }
  static void XMLCALL OnEnd(void* data, const XML_Char*) {
    Guarded(data, [&](HelpFileParser& self) { self.End(); });
  }
  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    Guarded(data, [&](HelpFileParser& self) { self.Text(QString::fromUtf8(text, length)); });
  }
  static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int internalSubset) {
    static_cast<HelpFileParser*>(data)->internalSubset_ = internalSubset != 0;
  }
  static void XMLCALL OnDoctypeEnd(void* data) {
    // An internal subset, even one without declarations, is refused.
    if (static_cast<HelpFileParser*>(data)->internalSubset_) Refuse(data);
  }
  static void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                          const XML_Char*, const XML_Char*, const XML_Char*) {
    Refuse(data);
  }
  static void XMLCALL OnElementDeclaration(void* data, const XML_Char*, XML_Content* model) {
    XML_FreeContentModel(static_cast<HelpFileParser*>(data)->parser_, model);
    Refuse(data);
  }
  static void XMLCALL OnAttributeDeclaration(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                             const XML_Char*, int) {
    Refuse(data);
  }
  static void XMLCALL OnNotationDeclaration(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                            const XML_Char*) {
    Refuse(data);
  }
  static void XMLCALL OnSkippedEntity(void* data, const XML_Char*, int) { Refuse(data); }

  void Start(const XML_Char* rawName, const XML_Char** attributes) {
    QString nameBuffer;
    const QStringView element = LocalName(rawName, nameBuffer);
    if (open_.empty() && element != u"html") throw Beyond{};
    if (open_.size() >= kMaxNesting) throw Beyond{};
    open_.push_back(nameBuffer);
    const QString id = AttributeOf(attributes, "id");
    if (element == u"section" && id.startsWith(u"context-")) {
      const auto context = ContextOfId(id);
      if (!context || topic_ || file_.topics_.contains(*context)) throw Beyond{};
      topic_ = std::make_unique<Topic>();
      topic_->context = *context;
      topic_->depth = open_.size();
    } else if (topic_ && topic_->stage == Stage::Title) {
      if (element != u"h1") throw Beyond{};
      topic_->stage = Stage::InTitle;
      topic_->titleDepth = open_.size();
    } else if (topic_ && topic_->stage == Stage::Body) {
      topic_->body.Start(element, attributes);
    }
  }

  void End() {
    if (!topic_ && IsCaption()) {
      // Blanks are simplified at the end of the file; a caption too long
      // even so is refused where its element ends.
      if (file_.caption_.simplified().size() > kMaxTitle) throw Beyond{};
    }
    if (topic_ && open_.size() == static_cast<std::size_t>(topic_->depth)) {
      if (topic_->stage != Stage::Body) throw Beyond{};
      QString body = topic_->body.Take();
      file_.topics_.insert(topic_->context, {std::move(topic_->title), std::move(body)});
      topic_.reset();
    } else if (topic_ && topic_->stage == Stage::InTitle &&
               open_.size() == static_cast<std::size_t>(topic_->titleDepth)) {
      topic_->title = topic_->title.simplified();
      if (topic_->title.isEmpty() || topic_->title.size() > kMaxTitle) throw Beyond{};
      topic_->stage = Stage::Body;
    } else if (topic_ && topic_->stage == Stage::Body) {
      topic_->body.End();
    }
    open_.pop_back();
  }

  void Text(const QString& text) {
    if (!topic_) {
      if (IsCaption()) file_.caption_ += text;
    } else if (topic_->stage == Stage::Title) {
      if (!std::all_of(text.begin(), text.end(), IsBlank)) throw Beyond{};
    } else if (topic_->stage == Stage::InTitle) {
      topic_->title += text;
    } else {
      topic_->body.Text(text, Line());
    }
  }

  // Whether the innermost open element is the file's <head><title>.
  bool IsCaption() const {
    return open_.size() >= 2 && open_.back() == u"title" && open_[open_.size() - 2] == u"head";
  }

  const QString& name_;
  HelpFile& file_;
  XML_Parser parser_ = nullptr;
  std::vector<QString> open_;  // the open elements' local names, outermost first
  std::unique_ptr<Topic> topic_;
  bool internalSubset_ = false;
  std::exception_ptr stop_;
};

HelpFile HelpFile::Parse(const QByteArray& content, const QString& name) {
  if (!content.isValidUtf8()) throw HelpError(message::NotUtf8(name));

  HelpFile file;
  file.name_ = name;
  HelpFileParser parser(name, file);
  parser.Parse(content);
  return file;
}

HelpFile HelpFile::Load(const QString& path, const QString& name) {
  const QByteArray native = QFile::encodeName(path);
  // Only a regular file: a device or a pipe could be read without end, and
  // merely opening some devices does something. The name is checked before
  // it is opened, the file opened without waiting, then checked again.
  struct stat status {};
  if (::stat(native.constData(), &status) != 0) {
    throw HelpError(errno == ENOENT || errno == ENOTDIR ? message::FileNotFound(name)
                                                         : message::FileUnreadable(name));
  }
  if (!S_ISREG(status.st_mode)) throw HelpError(message::FileUnreadable(name));
  const TDescriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  const int fd = file.Get();
  if (fd < 0) throw HelpError(message::FileUnreadable(name));
  if (::fstat(fd, &status) != 0) throw HelpError(message::FileUnreadable(name));
  if (!S_ISREG(status.st_mode)) throw HelpError(message::FileUnreadable(name));
  if (status.st_size > kMaxHelpFileSize) throw HelpError(message::FileTooLarge(name));

  // The size is read as it comes: files of the kernel's own file systems
  // tell none. A read that would wait (such a file, held open without
  // end) makes the file unreadable.
  QByteArray content(kMaxHelpFileSize + 1, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < content.size()) {
    const ssize_t n = ::read(fd, content.data() + got, static_cast<std::size_t>(content.size() - got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw HelpError(message::FileUnreadable(name));
    }
    got += n;
  }
  if (got > kMaxHelpFileSize) throw HelpError(message::FileTooLarge(name));
  content.truncate(got);
  return Parse(content, name);
}

const HelpTopic& HelpFile::Topic(quint32 context) const {
  const auto found = topics_.constFind(context);
  if (found == topics_.cend()) throw HelpError(message::NoTopic(name_, context));
  return *found;
}

QList<quint32> HelpFile::Contexts() const {
  QList<quint32> contexts = topics_.keys();
  std::sort(contexts.begin(), contexts.end());
  return contexts;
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
