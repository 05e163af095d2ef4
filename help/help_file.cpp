// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_file.h"

#include <QFile>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessolo::help {

namespace {

// How an element the viewer shows takes part in the layout. Rows, table
// sections, cells and list items stand only in their own containers, which
// hold nothing else: the browser would build a table or a list of its own
// around any other, one that the bounds below never counted.
enum class Shown { No, Inline, Block, Pre, Void, Table, TableSection, Row, Cell, List, ListItem, Link };

// The elements a topic may use, by their name without namespace prefix;
// every other element is left out together with its content. None of
// these loads anything.
Shown KindOf(std::string_view name) {
  using enum Shown;
  static const std::unordered_map<std::string_view, Shown> shown = {
      {"p", Block}, {"div", Block}, {"span", Inline}, {"br", Void}, {"hr", Void}, {"h1", Block}, {"h2", Block},
      {"h3", Block}, {"h4", Block}, {"h5", Block}, {"h6", Block}, {"ul", List}, {"ol", List}, {"li", ListItem},
      {"dl", Block}, {"dt", Block}, {"dd", Block}, {"b", Inline}, {"i", Inline}, {"u", Inline}, {"s", Inline},
      {"em", Inline}, {"strong", Inline}, {"code", Inline}, {"kbd", Inline}, {"samp", Inline}, {"var", Inline},
      {"tt", Inline}, {"sub", Inline}, {"sup", Inline}, {"small", Inline}, {"big", Inline}, {"cite", Inline},
      {"dfn", Inline}, {"pre", Pre}, {"blockquote", Block}, {"table", Table}, {"thead", TableSection},
      {"tbody", TableSection}, {"tfoot", TableSection}, {"tr", Row}, {"th", Cell}, {"td", Cell}, {"a", Link}};
  const auto found = shown.find(name);
  return found == shown.end() ? Shown::No : found->second;
}

// Whether an element of that kind may stand directly in one of parent's.
bool Fits(Shown kind, Shown parent) {
  switch (kind) {
    case Shown::TableSection: return parent == Shown::Table;
    case Shown::Row: return parent == Shown::Table || parent == Shown::TableSection;
    case Shown::Cell: return parent == Shown::Row;
    case Shown::ListItem: return parent == Shown::List;
    default:
      return parent != Shown::Table && parent != Shown::TableSection && parent != Shown::Row && parent != Shown::List;
  }
}

// A fault that makes the file malformed, at the given line or, without
// one, at the parser's.
struct Beyond {
  std::optional<qint64> line;
};

// The value of an attribute, null when it is absent.
const XML_Char* AttributeOf(const XML_Char** attributes, const char* name) {
  for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], name) == 0) return attribute[1];
  }
  return nullptr;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The browser's rich text takes the paragraph separator and the marks of a
// frame's start and end (U+2029, U+FDD0, U+FDD1) for the edges of
// paragraphs wherever they stand: each would start a paragraph, in a list
// an item, that no bound counts (10,000 in a list item: 3.3 s). Its layout
// takes the object replacement character (U+FFFC) for an inline object,
// each laid out on its own, that shows nothing. Text from a file holds
// none: malformed at the line of the first one.
void RefuseStructure(QStringView text, qint64 line) {
  for (const QChar c : text) {
    if (c == u'\n') {
      ++line;
    } else if (c == QChar::ParagraphSeparator || c == u'\uFDD0' || c == u'\uFDD1' ||
               c == QChar::ObjectReplacementCharacter) {
      throw Beyond{line};
    }
  }
}

// A title's text, its blanks simplified; malformed beyond kMaxTitle.
QString TitleOf(const QString& text) {
  QString title = text.simplified();
  if (title.size() > kMaxTitle) throw Beyond{};
  return title;
}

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

  // Checks the run, then starts the next one.
  void End() {
    if (text_.isEmpty()) return;
    // A word ends where a line may break; the blanks before that place
    // hang past the end of the line and are not part of it.
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, text_);
    for (qsizetype start = 0, next; start < text_.size() && (next = words.toNextBoundary()) >= 0; start = next) {
      qsizetype end = next;
      while (end > start && IsBlank(text_[end - 1])) --end;
      if (end - start > kMaxWord) throw Beyond{LineAt(start + kMaxWord)};
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text_);
    for (qsizetype start = 0, next; start < text_.size() && (next = characters.toNextBoundary()) >= 0; start = next) {
      // Code points: a surrogate pair is one.
      if (next - start > kMaxCluster && QStringView(text_).sliced(start, next - start).toUcs4().size() > kMaxCluster) {
        throw Beyond{LineAt(start)};
      }
    }
    text_.clear();
    pieces_.clear();
  }

 private:
  struct Piece {
    qsizetype offset;
    qint64 line;
  };

  qint64 LineAt(qsizetype offset) const {
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                  [](qsizetype at, const Piece& p) { return at < p.offset; });
    --piece;  // the first piece starts at offset 0
    return piece->line + QStringView(text_).sliced(piece->offset, offset - piece->offset).count(u'\n');
  }

  QString text_;
  std::vector<Piece> pieces_;
};

// The runs of a topic's text that the layout shapes each on its own: it
// starts one at each change of script (200,000 letters of Latin and
// Cyrillic in turn, in a table: 4.1 s) and of writing direction, at each
// bidirectional control, and at each number among right-to-left letters.
class ScriptRuns {
 public:
  // The runs that the text starts, read after the text before it.
  qint64 Count(QStringView text) {
    qint64 runs = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      char32_t c = text[i].unicode();
      if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        ++i;
      }
      Direction direction = direction_;
      switch (QChar::direction(c)) {
        case QChar::DirL: direction = Direction::LeftToRight; break;
        case QChar::DirR:
        case QChar::DirAL: direction = Direction::RightToLeft; break;
        case QChar::DirEN:
        case QChar::DirAN:
          if (direction_ != Direction::LeftToRight) direction = Direction::Number;
          break;
        case QChar::DirLRE: case QChar::DirRLE: case QChar::DirLRO: case QChar::DirRLO: case QChar::DirPDF:
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI: ++runs; break;
        default: break;
      }
      if (direction != direction_) {
        ++runs;
        direction_ = direction;
      }
      // Common and inherited characters take the script around them.
      if (const QChar::Script script = QChar::script(c); script > QChar::Script_Common && script != script_) {
        ++runs;
        script_ = script;
      }
    }
    return runs;
  }

 private:
  enum class Direction { LeftToRight, RightToLeft, Number };
  Direction direction_ = Direction::LeftToRight;
  QChar::Script script_ = QChar::Script_Latin;
};

// The cells of a table as the browser lays them out: a grid of its rows
// by its widest row. A row is at most as wide as its own cells' column
// spans plus those of the cells above that span down into it, which push
// its cells aside.
struct TableCells {
  struct Spanning {
    qint64 endRow;  // the first row it leaves, counted from 1
    qint64 columns;
  };
  qint64 rows = 0;
  qint64 width = 0;   // the row being read: its own cells' spans
  qint64 pushed = 0;  // and those of the cells above that reach into it
  qint64 widest = 0;
  std::vector<Spanning> spanningDown;

  void StartRow() {
    width = pushed = 0;
    std::erase_if(spanningDown, [&](const Spanning& cell) { return cell.endRow <= rows + 1; });
    for (const Spanning& cell : spanningDown) pushed += cell.columns;
    ++rows;
  }
  // Spans of at least 1, each at most kMaxTopicCells + 1.
  void AddCell(qint64 columns, qint64 rowSpan) {
    width += columns;
    widest = std::max(widest, width + pushed);
    if (rowSpan > 1) spanningDown.push_back({rows + rowSpan, columns});
  }
  // The grid's cells; each factor is compared first, so that the product
  // stays small.
  qint64 Count() const {
    if (rows > kMaxTopicCells || widest > kMaxTopicCells) return kMaxTopicCells + 1;
    return std::max<qint64>(rows, 1) * widest;
  }
};

// Writes the canonical rich text of a topic's content, made only of the
// shown elements in their structure, and holds it within the topic's
// bounds. Attributes are dropped, except a link to a context of the same
// file and the spans of table cells; a link anywhere else keeps its text
// and loses its target.
class RichTextFilter {
 public:
  void Start(std::string_view name, const XML_Char** attributes) {
    const Shown kind = dropped_ > 0 ? Shown::No : KindOf(name);
    if (kind == Shown::No) {
      ++dropped_;
      return;
    }
    if (++elements_ > kMaxTopicElements || !Fits(kind, Parent())) throw Beyond{};
    if (kind != Shown::Inline && kind != Shown::Link) run_.End();
    QString tag = u'<' + QLatin1String(name);
    QString closer = kind == Shown::Void ? QString() : QStringLiteral("</%1>").arg(QLatin1String(name));
    switch (kind) {
      case Shown::Link:
        if (const auto context = ContextOfLink(QString::fromUtf8(AttributeOf(attributes, "href")))) {
          tag += QStringLiteral(" href=\"#context-%1\"").arg(*context);
        } else {
          tag.clear();
          closer.clear();
        }
        break;
      case Shown::Pre: ++pre_; break;
      case Shown::Table:
        if (table_) throw Beyond{};  // a table in a table
        table_.emplace();
        break;
      case Shown::Row:
        table_->StartRow();
        CheckCells();
        break;
      case Shown::Cell: tag += CellSpans(attributes); break;
      case Shown::List: listItems_.push_back(0); break;
      case Shown::ListItem:
        if (++listItems_.back() > kMaxListItems) throw Beyond{};
        break;
      default: break;
    }
    if (!tag.isEmpty()) html_ += tag + u'>';
    open_.push_back({kind, std::move(closer)});
  }

  void End() {
    if (dropped_ > 0) {
      --dropped_;
      return;
    }
    const Open element = std::move(open_.back());
    open_.pop_back();
    if (element.kind != Shown::Inline && element.kind != Shown::Link) run_.End();
    if (element.kind == Shown::Table) {
      finishedCells_ += table_->Count();
      table_.reset();
    } else if (element.kind == Shown::List) {
      listItems_.pop_back();
    } else if (element.kind == Shown::Pre) {
      --pre_;
    }
    html_ += element.closer;
  }

  void Text(QStringView text, qint64 line) {
    if (dropped_ > 0) return;
    // Containers of rows, cells and items hold no text of their own.
    if (!Fits(Shown::Inline, Parent())) {
      if (!std::all_of(text.begin(), text.end(), IsBlank)) throw Beyond{};
      return;
    }
    text_ += text.size();
    // Each line of preformatted text is laid out as a line break, whether a
    // line feed or a line separator (U+2028, a blank elsewhere) ends it,
    // and each of its tabs as a run of its own (blanks elsewhere). Each run
    // the layout shapes on its own counts as an element.
    if (pre_ > 0) elements_ += text.count(u'\n') + text.count(QChar::LineSeparator) + text.count(u'\t');
    elements_ += runs_.Count(text);
    if (text_ > kMaxTopicText || elements_ > kMaxTopicElements) throw Beyond{};
    run_.Append(text, line);
    html_ += text.toString().toHtmlEscaped();
  }

  // The topic's rich text, once its last run is checked.
  QString Take() {
    run_.End();
    return std::move(html_);
  }

 private:
  struct Open {
    Shown kind;
    QString closer;  // what closes it in the rich text
  };

  Shown Parent() const { return open_.empty() ? Shown::Block : open_.back().kind; }

  void CheckCells() const {
    if (finishedCells_ + table_->Count() > kMaxTopicCells) throw Beyond{};
  }

  // The spans of a cell, as attributes of the rich text.
  QString CellSpans(const XML_Char** attributes) {
    QString written;
    qint64 spans[2] = {1, 1};
    for (int i = 0; const char* span : {"colspan", "rowspan"}) {
      if (const auto value = DecimalNumber<quint32>(QString::fromUtf8(AttributeOf(attributes, span)))) {
        written += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(span)).arg(*value);
        spans[i] = std::max<qint64>(*value, 1);
      }
      ++i;
    }
    // A span alone may be beyond the bound: compare before adding.
    if (spans[0] > kMaxTopicCells) throw Beyond{};
    table_->AddCell(spans[0], std::min(spans[1], kMaxTopicCells + 1));
    CheckCells();
    return written;
  }

  QString html_;
  std::vector<Open> open_;  // the open shown elements
  int dropped_ = 0;         // open elements inside a left-out one, itself included
  int pre_ = 0;             // open <pre> elements
  qint64 elements_ = 0;
  qint64 text_ = 0;
  std::optional<TableCells> table_;  // the open table
  qint64 finishedCells_ = 0;         // the cells of the tables already closed
  std::vector<qint64> listItems_;    // the items of each open list
  TextRun run_;
  ScriptRuns runs_;
};

}  // namespace

// Reads the file with expat, which parses in linear time whatever the
// file holds (the attributes of an element included) and lets every
// declaration be refused where it stands, before anything is expanded.
// Without namespace processing: the one namespace of a help file is
// XHTML's, as the default namespace; a prefixed element is unknown.
class HelpFileParser {
 public:
  explicit HelpFileParser(HelpFile& file) : file_(file), parser_(XML_ParserCreate("UTF-8"), XML_ParserFree) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(
        parser_.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
          Guarded(data, [&](HelpFileParser& self) { self.Start(name, attributes); });
        },
        [](void* data, const XML_Char*) { Guarded(data, [](HelpFileParser& self) { self.End(); }); });
    XML_SetCharacterDataHandler(parser_.get(), [](void* data, const XML_Char* text, int length) {
      Guarded(data, [&](HelpFileParser& self) { self.Text(QString::fromUtf8(text, length)); });
    });
    // An internal subset is refused where it starts, before any declaration
    // in it is read: no entity is ever expanded, only the XML entities and
    // numeric references are known. An entity that an outside DTD might
    // declare (that DTD is never read) is refused too.
    XML_SetStartDoctypeDeclHandler(
        parser_.get(), [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int internalSubset) {
          if (internalSubset != 0) Guarded(data, [](HelpFileParser&) { throw Beyond{}; });
        });
    XML_SetSkippedEntityHandler(parser_.get(), [](void* data, const XML_Char*, int) {
      Guarded(data, [](HelpFileParser&) { throw Beyond{}; });
    });
    XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  }

  void Parse(const QByteArray& content) {
    const XML_Status status = XML_Parse(parser_.get(), content.constData(), static_cast<int>(content.size()), XML_TRUE);
    if (stop_) std::rethrow_exception(stop_);
    if (status != XML_STATUS_OK) {
      if (XML_GetErrorCode(parser_.get()) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
      throw Malformed(Line());
    }
  }

 private:
  // What an open element is to the file's structure.
  enum class Role { Other, Head, Caption };
  enum class Stage { Title, InTitle, Body };
  struct Topic {
    quint32 context = 0;
    std::size_t depth = 0;  // nesting depth of the <section>; its <h1> is one deeper
    Stage stage = Stage::Title;
    QString title;  // as read, until its </h1>
    RichTextFilter body;
  };

  HelpError Malformed(qint64 line) const { return HelpError(message::Malformed(file_.name_, line)); }
  qint64 Line() const {
    // Expat 2.9 deprecates the line number of XML_Size for one of 64 bits.
#if XML_MAJOR_VERSION * 100 + XML_MINOR_VERSION >= 209
    return static_cast<qint64>(XML_GetCurrentLineNumber64(parser_.get()));
#else
    return static_cast<qint64>(XML_GetCurrentLineNumber(parser_.get()));
#endif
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
      self.stop_ = std::make_exception_ptr(self.Malformed(beyond.line.value_or(self.Line())));
      XML_StopParser(self.parser_.get(), XML_FALSE);
    } catch (...) {
      self.stop_ = std::current_exception();
      XML_StopParser(self.parser_.get(), XML_FALSE);
    }
  }

  void Start(const XML_Char* rawName, const XML_Char** attributes) {
    const std::string_view element(rawName);
    if ((open_.empty() && element != "html") || open_.size() >= kMaxNesting) throw Beyond{};
    // The default namespace may be XHTML's, and no other.
    const XML_Char* space = AttributeOf(attributes, "xmlns");
    if (space && std::strcmp(space, "http://www.w3.org/1999/xhtml") != 0) throw Beyond{};
    const Role parent = open_.empty() ? Role::Other : open_.back();
    open_.push_back(element == "head" ? Role::Head
                    : element == "title" && parent == Role::Head && !topic_ ? Role::Caption
                                                                 : Role::Other);
    const QString id = QString::fromUtf8(AttributeOf(attributes, "id"));
    if (element == "section" && id.startsWith(u"context-")) {
      const auto context = ContextOfId(id);
      if (!context || topic_ || file_.topics_.contains(*context)) throw Beyond{};
      topic_ = std::make_unique<Topic>();
      topic_->context = *context;
      topic_->depth = open_.size();
    } else if (topic_ && topic_->stage == Stage::Title) {
      if (element != "h1") throw Beyond{};
      topic_->stage = Stage::InTitle;
    } else if (topic_ && topic_->stage == Stage::Body) {
      topic_->body.Start(element, attributes);
    }
  }

  void End() {
    // Simplified once the title is read; the caption of several titles
    // once each, which is linear, as the caption before is short.
    if (open_.back() == Role::Caption) file_.caption_ = TitleOf(file_.caption_);
    if (topic_ && open_.size() == topic_->depth) {
      if (topic_->stage != Stage::Body) throw Beyond{};
      file_.topics_.insert(topic_->context, {std::move(topic_->title), topic_->body.Take()});
      topic_.reset();
    } else if (topic_ && topic_->stage == Stage::InTitle && open_.size() == topic_->depth + 1) {
      topic_->title = TitleOf(topic_->title);
      if (topic_->title.isEmpty()) throw Beyond{};
      topic_->stage = Stage::Body;
    } else if (topic_ && topic_->stage == Stage::Body) {
      topic_->body.End();
    }
    open_.pop_back();
  }

  void Text(const QString& text) {
    RefuseStructure(text, Line());
    if (!topic_) {
      if (open_.back() == Role::Caption) file_.caption_ += text;
    } else if (topic_->stage == Stage::Title) {
      if (!std::all_of(text.begin(), text.end(), IsBlank)) throw Beyond{};
    } else if (topic_->stage == Stage::InTitle) {
      topic_->title += text;
    } else {
      topic_->body.Text(text, Line());
    }
  }

  HelpFile& file_;
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser_;
  std::vector<Role> open_;  // the open elements, outermost first
  std::unique_ptr<Topic> topic_;
  std::exception_ptr stop_;
};

HelpFile HelpFile::Parse(const QByteArray& content, const QString& name) {
  if (!content.isValidUtf8()) throw HelpError(message::NotUtf8(name));
  HelpFile file;
  file.name_ = name;
  HelpFileParser(file).Parse(content);
  return file;
}

HelpFile HelpFile::Load(const QString& path, const QString& name) {
  const QByteArray native = QFile::encodeName(path);
  const auto failure = [&](int error) {
    return HelpError(error == ENOENT || error == ENOTDIR ? message::FileNotFound(name)
                     : error == EACCES || error == EPERM ? message::AccessDenied(name)
                                                         : message::FileUnreadable(name));
  };
  // Only a regular file: a device or a pipe could be read without end, and
  // merely opening some devices does something. The name is checked before
  // it is opened, the file opened without waiting, then checked again.
  struct stat status {};
  if (::stat(native.constData(), &status) != 0) throw failure(errno);
  if (!S_ISREG(status.st_mode)) throw HelpError(message::NotRegular(name));
  const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw failure(errno);
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw failure(0);
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) throw HelpError(message::NotRegular(name));
  if (status.st_size > kMaxHelpFileSize) throw HelpError(message::FileTooLarge(name, kMaxHelpFileSize));
  // The size is read as it comes: files of the kernel's own file systems
  // tell none. A read that would wait (such a file, held open without
  // end) makes the file unreadable.
  const QByteArray content = file.read(kMaxHelpFileSize + 1);
  if (file.error() != QFileDevice::NoError) throw failure(0);
  if (content.size() > kMaxHelpFileSize) throw HelpError(message::FileTooLarge(name, kMaxHelpFileSize));
  return Parse(content, name);
}

const HelpTopic& HelpFile::Topic(quint32 context) const {
  const auto found = topics_.constFind(context);
  if (found == topics_.cend()) throw HelpError(message::NoTopic(name_, context));
  return *found;
}

}  // namespace tessolo::help
