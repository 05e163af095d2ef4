// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A monkey test of the main window on the offscreen platform: random keys
// and pastes of large texts go into the running window through its QWindow,
// as the window system delivers them (modal blocking and shortcuts apply),
// every report is closed by a key as it comes up, and the invariants of the
// window are checked after every step.
//
// The run is fixed by its seed, printed at the start; TESSOLO_MONKEY_SEED
// sets another (decimal or 0x...) and TESSOLO_MONKEY_EVENTS the number of
// key events, to reproduce or to run longer.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "application.h"
#include "error_dialog.h"
#include "form_fixture.h"
#include "tessolo/calculator.h"
#include "tessolo1.h"
#include "tessolo/text_conversion.h"

using namespace tessolo;

namespace {

constexpr std::uint64_t kDefaultSeed = 20240615;
constexpr int kDefaultEvents = 20000;
// A large paste comes once in so many key events.
constexpr int kLargePasteEvery = 1250;
// An edit text this long makes each key cost a visible time; the edit line
// holds at most 32767 characters.
constexpr qsizetype kLargeText = 16384;

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback) {
  bool ok = false;
  const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok, 0);
  return ok ? value : fallback;
}

// Draws from one seeded generator only, with no library distribution in
// between, so that a seed gives the same run with every standard library.
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : engine_(seed) {}
  // 0 to n - 1.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) { return items[static_cast<std::size_t>(Below(int(N)))]; }

 private:
  std::mt19937_64 engine_;
};

// Texts likely to be expressions: numbers, variables, the four operators,
// parentheses and blanks, now and then spoilt by noise. Each draw stands in
// a statement of its own, so that the order of the draws, and with it the
// run of a seed, does not depend on the compiler.
class TExpressionMaker {
 public:
  explicit TExpressionMaker(TRandom& random) : random_(random) {}

  QString Expression() {
    QString text = Term(0);
    if (random_.Chance(15)) Spoil(text);
    if (random_.Chance(8)) text.prepend(QString(random_.Below(4) + 1, ' '));
    if (random_.Chance(8)) text.append(QString(random_.Below(3) + 1, ' '));
    return text;
  }

  // A character of noise: mostly ASCII, some of it beyond Windows-1252 or
  // beyond the 16-bit plane.
  QString Noise() {
    static const std::array<const char*, 26> kNoise = {
        "a", "x", "k", "#", "!", "=", "%", ",", ";", "[", "'", "\"", "~",
        "\u00E9", "\u00E7", "\u00E0", "\u00DF", "\u00B5", "\u00BD", "\u20AC", "\u0153",
        "\u00A0", "\u4E2D", "\u0416", "\U0001F600", "\U0001D400"};
    return QString::fromUtf8(random_.Pick(kNoise));
  }

 private:
  QString Number() {
    static const std::array<const char*, 24> kNumbers = {
        "0", "0", "1", "2", "3", "7", "10", "42", "100", "0.5", ".5", "2.", "1.25", "3.14159",
        "2E-3", "1E10", "1E308", "1E308", "1E400", "1E6000", "1E-308", "6.02E23", "9999999", "1.5E"};
    if (random_.Chance(30)) return QString::number(random_.Below(1000));
    return QString::fromLatin1(random_.Pick(kNumbers));
  }
  QString Variable() {
    static const std::array<char, 16> kLetters = {'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W',
                                                 'X', 'Y', 'Z', 'Z', 'A', 'E', 'K', 'O'};
    const char letter = random_.Pick(kLetters);
    return QString(QChar(random_.Chance(50) ? letter : letter - 'A' + 'a'));
  }
  QString Blank() { return random_.Chance(15) ? QStringLiteral(" ") : QString(); }
  // A part that faults: a division by zero, an overflow, an invalid
  // operation.
  QString Fault() {
    static const std::array<const char*, 10> kFaults = {"1/0", "-1/0", "P/0", "0/0", "1E308*10", "1E308+1E308",
                                                       "1E400", "1E6000-1E6000", "1E6000*0", "z/(1-1)"};
    return QString::fromLatin1(random_.Pick(kFaults));
  }
  QString Term(int depth) {
    const int roll = depth > 3 ? random_.Below(60) : random_.Below(100);
    if (depth < 2 && random_.Chance(6)) return Fault();
    if (roll < 35) return Number();
    if (roll < 55) return Variable();
    if (roll < 60) {
      const QChar sign(random_.Chance(70) ? '-' : '+');
      return sign + Term(depth + 1);
    }
    QString text = Blank();
    if (roll < 72) {
      text += Term(depth + 1);
      text += Blank();
      return '(' + text + ')';
    }
    static const std::array<char, 4> kOperators = {'+', '-', '*', '/'};
    text.prepend(Term(depth + 1));
    text += QChar(random_.Pick(kOperators));
    text += Blank();
    text += Term(depth + 1);
    return text;
  }
  void Spoil(QString& text) {
    const int at = random_.Below(int(text.size()) + 1);
    switch (random_.Below(5)) {
      case 0:
        if (!text.isEmpty()) text.remove(std::min<qsizetype>(at, text.size() - 1), 1);
        break;
      case 1: text.insert(at, Noise()); break;
      case 2: text.insert(at, random_.Chance(50) ? '(' : ')'); break;
      case 3: text.insert(at, random_.Chance(50) ? QStringLiteral("*") : QStringLiteral("/0")); break;
      default: text.insert(at, QStringLiteral("E")); break;
    }
  }

  TRandom& random_;
};

// One key as the window system delivers it: the key, its modifiers and
// the text it produces.
struct TKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  const char* name;
};

const TKey kEnter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "Enter"};
const TKey kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), "keypad Enter"};
const TKey kUp{Qt::Key_Up, Qt::NoModifier, {}, "Up"};
const TKey kDown{Qt::Key_Down, Qt::NoModifier, {}, "Down"};
const TKey kTab{Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), "Tab"};
const TKey kBacktab{Qt::Key_Backtab, Qt::ShiftModifier, {}, "Shift+Tab"};
const TKey kBackspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), "Backspace"};
const TKey kDelete{Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7F"), "Delete"};
const TKey kHome{Qt::Key_Home, Qt::NoModifier, {}, "Home"};
const TKey kEnd{Qt::Key_End, Qt::NoModifier, {}, "End"};
const TKey kCtrlM{Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"), "Ctrl+M"};
const TKey kEscape{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1B"), "Escape"};
const TKey kPaste{Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"), "Ctrl+V"};

// A printable character: the key carries the upper-case code, as Qt's key
// codes do; a character beyond the 16-bit plane has no key code.
TKey CharacterKey(const QString& character) {
  if (character.size() != 1) return {Qt::Key_unknown, Qt::NoModifier, character, "character"};
  const QChar c = character.at(0);
  const bool shifted = c.isUpper() && c.unicode() < 0x80;
  return {Qt::Key(c.toUpper().unicode()), shifted ? Qt::ShiftModifier : Qt::NoModifier, character, "character"};
}

void Press(QWindow* window, const TKey& key) {
  QTest::sendKeyEvent(QTest::Click, window, key.key, key.text, key.modifiers);
}

// A report as it was seen while it was up.
struct TReport {
  bool errorDialog = false;
  QString title;
  QString text;
};

const QString kFaults[] = {QString::fromUtf8("Division flottante par zéro."),
                           QString::fromUtf8("Opération flottante incorrecte."),
                           QString::fromUtf8("Débordement flottant.")};
const QString kTooLong = QString::fromUtf8("Résultat de Format supérieur à 4096 caractères.");

// Closes every modal dialog by a key as it comes up, after one key sent to
// the main window meanwhile, which the dialog must block.
class TReportCloser : public QObject {
 public:
  TReportCloser(TRandom& random, TTessolo& form) : random_(random), form_(form) {
    qApp->installEventFilter(this);
  }
  ~TReportCloser() override { qApp->removeEventFilter(this); }

  std::vector<TReport> reports;
  QStringList faults;  // what went wrong while a report was up
  int keys = 0;        // key events sent, into the reports and the blocked window

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* dialog = qobject_cast<QDialog*>(watched);
      if (dialog != nullptr && dialog->isWindow()) {
        QMetaObject::invokeMethod(this, [this, dialog = QPointer<QDialog>(dialog)] { Close(dialog); },
                                  Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  void Close(const QPointer<QDialog>& dialog) {
    if (!dialog || !dialog->isVisible()) return;
    TReport report;
    report.title = dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog.data())) {
      report.text = box->text();
    } else if (auto* error = dynamic_cast<TErrorDialog*>(dialog.data())) {
      report.errorDialog = true;
      report.text = error->Message->text();
    }
    reports.push_back(report);
    if (QApplication::activeModalWidget() != dialog) faults << "a report came up without being modal";

    // Blocked: neither the edit line nor the transcript may change.
    static const std::array<const TKey*, 5> kBlocked = {&kEnter, &kDown, &kBackspace, &kPaste, &kUp};
    const QString text = form_.Edit1->text();
    const int lines = form_.ListBox1->Items().Count();
    Press(form_.windowHandle(), *random_.Pick(kBlocked));
    ++keys;
    if (form_.Edit1->text() != text || form_.ListBox1->Items().Count() != lines) {
      faults << "a key reached the main window while a report was up";
    }

    static const std::array<const TKey*, 3> kClosing = {&kEnter, &kKeypadEnter, &kEscape};
    const TKey& closing = *random_.Pick(kClosing);
    if (QWindow* window = dialog->windowHandle()) Press(window, closing);
    ++keys;
    if (dialog && dialog->isVisible()) {
      faults << QStringLiteral("the report \"%1\" did not close on %2").arg(report.text, closing.name);
      dialog->reject();
    }
  }

  TRandom& random_;
  TTessolo& form_;
};

// The state of the window that a step is checked against.
struct TSnapshot {
  int lines = 0;
  std::uint16_t entry = 0;
  std::uint16_t recall = 0;
  QString text;
  int cursor = 0;
  int selectionStart = -1;
  int selectionLength = 0;
  QWidget* focus = nullptr;
};

}  // namespace

class MonkeyTest : public QObject, private testing::TFormFixture {
  Q_OBJECT

 private:
  // The transcript as the steps saw it grow.
  std::vector<std::string> seen_;
  // The ring slot of the next calculation.
  int nextSlot_ = 1;
  // The last steps, shown when a check fails.
  std::deque<QString> recent_;
  std::map<QString, int> outcomes_;
  std::map<QString, int> pastes_;
  std::map<QString, int> keys_;  // by key name
  int largeTextKeys_ = 0;
  int otherKeys_ = 0;
  double largeTextTime_ = 0;
  double otherTime_ = 0;
  qsizetype longestText_ = 0;

  TSnapshot Take() const {
    TSnapshot s;
    s.lines = form_->ListBox1->Items().Count();
    s.entry = calculator_->EntryCount();
    s.recall = calculator_->RecallIndex();
    s.text = form_->Edit1->text();
    s.cursor = form_->Edit1->cursorPosition();
    s.selectionStart = form_->Edit1->selectionStart();
    s.selectionLength = form_->Edit1->selectionLength();
    s.focus = QApplication::focusWidget();
    return s;
  }
  const std::string& Line(int index) const { return form_->ListBox1->Items().Line(index); }
  bool WholeTextSelected() const {
    const TEdit* edit = form_->Edit1;
    return edit->text().isEmpty() || (edit->selectionStart() == 0 && edit->selectionLength() == edit->text().size());
  }
  void Note(const QString& step) {
    recent_.push_back(step.size() > 120 ? step.left(120) + QStringLiteral("...(%1)").arg(step.size()) : step);
    if (recent_.size() > 12) recent_.pop_front();
  }

  // The paste texts: mostly expressions, some with line breaks, some at
  // the edge of the longest transcript line, some beyond the 255
  // characters that are evaluated.
  QString PasteText(TRandom& random, TExpressionMaker& maker) {
    const int roll = random.Below(100);
    QString text = maker.Expression();
    if (roll < 45) {
      if (random.Chance(40)) {
        static const std::array<const char*, 3> kBreaks = {"\r\n", "\n", "\r"};
        text += QString::fromLatin1(random.Pick(kBreaks));
        if (random.Chance(50)) text += maker.Expression();
      }
      ++pastes_["expression"];
    } else if (roll < 75) {
      // Around 4,093 characters, the shortest text whose line is too long.
      text += QString(std::max<qsizetype>(0, 4087 + random.Below(12) - text.size()), ' ');
      ++pastes_["about 4093 characters"];
    } else {
      // What follows the 255 evaluated characters plays no part.
      text += QString(std::max<qsizetype>(0, 254 + random.Below(3) - text.size()), ' ');
      text += maker.Expression();
      text += maker.Noise();
      text += QString(random.Below(3000), ' ');
      ++pastes_["256 to 4000 characters"];
    }
    return text;
  }

  // A large text of expressions, 64 kB to 1 MB, now and then in lines; its
  // head evaluates about half of the time.
  QString LargePasteText(TRandom& random, TExpressionMaker& maker, qsizetype size, bool lines) {
    QString text = maker.Expression();
    if (random.Chance(50)) text += QString(std::max<qsizetype>(0, 255 - text.size()), ' ');
    text.reserve(size + 300);
    static const std::array<const char*, 6> kJoints = {" ", "+", "*", "  ", "-", ")("};
    while (text.size() < size) {
      text += QString::fromLatin1(lines && random.Chance(2) ? "\n" : random.Pick(kJoints));
      text += maker.Expression();
    }
    text.truncate(size);
    ++pastes_[QStringLiteral("%1 kB%2").arg(size / 1024).arg(lines ? " in lines" : "")];
    return text;
  }

  // What one step did, against the state before it; gives what is wrong.
  QString Check(const TSnapshot& before, const TKey& key, const std::vector<TReport>& reports) {
    const TStrings& items = form_->ListBox1->Items();
    const int lines = items.Count();
    const QString text = form_->Edit1->text();
    longestText_ = std::max(longestText_, text.size());

    if (text.contains(QChar('\r'))) return "the edit line holds a carriage return";
    if (QApplication::activeModalWidget() != nullptr) return "a report is still up";
    QWidget* focus = QApplication::focusWidget();
    if (focus != form_->Edit1 && focus != form_->ListBox1) {
      return QStringLiteral("the focus is on %1").arg(focus ? focus->metaObject()->className() : "nothing");
    }
    // The transcript only grows.
    if (lines < before.lines) return "the transcript lost lines";
    if (before.lines > 0 && Line(before.lines - 1) != seen_[std::size_t(before.lines - 1)]) {
      return "a transcript line changed";
    }

    const bool calculates = before.focus == form_->Edit1 && (key.key == Qt::Key_Return || key.key == Qt::Key_Enter);
    if (!calculates) {
      if (!reports.empty()) return QStringLiteral("a report came up: %1").arg(reports.front().text);
      if (lines != before.lines || calculator_->EntryCount() != before.entry) return "a calculation ran";
      if (before.focus != form_->Edit1) return {};
      if (key.key == Qt::Key_Up || key.key == Qt::Key_Down) return CheckRecall(before, key);
      const bool control = key.modifiers.testFlag(Qt::ControlModifier);
      if ((key.key == Qt::Key_M && control) || key.key == Qt::Key_Escape) {
        return text == before.text ? QString() : QStringLiteral("%1 changed the edit line").arg(key.name);
      }
      // A typed character, or the first line of a pasted text, takes the
      // place of the selection or goes in at the cursor.
      QString inserted;
      if (key.key == Qt::Key_V && control) {
        inserted = QApplication::clipboard()->text();
        inserted.truncate(std::find_if(inserted.cbegin(), inserted.cend(),
                                       [](QChar c) { return c == '\r' || c == '\n'; }) - inserted.cbegin());
      } else if (std::string_view(key.name) == "character") {
        inserted = key.text;
      } else {
        return {};
      }
      // The edit line's largest length cuts the insertion.
      QString expected = before.text;
      int at = before.cursor;
      if (before.selectionLength > 0) {
        expected.remove(before.selectionStart, before.selectionLength);
        at = before.selectionStart;
      }
      expected.insert(at, inserted.left(std::max<qsizetype>(0, form_->Edit1->maxLength() - expected.size())));
      if (text != expected) {
        return QStringLiteral("%1 of \"%2\" left \"%3\" in the edit line")
            .arg(key.name, inserted.left(40), text.left(80));
      }
      return {};
    }

    const std::string typed = ToWindows1252(before.text);
    const char letter = TCalculator::RingLetter(nextSlot_);
    const int separator = before.lines > 0 ? 1 : 0;
    if (text != before.text) return "Enter changed the edit line";
    if (reports.size() > 1) return "more than one report for one Enter";

    if (reports.empty()) {
      // A calculation: a separator unless first, the expression line, the value line.
      ++outcomes_["calculated"];
      if (lines != before.lines + separator + 2) return QStringLiteral("%1 lines appended").arg(lines - before.lines);
      if (separator && !Line(before.lines).empty()) return "no empty separator line";
      const std::string expected = std::string(1, letter) + " = " + UpperCase(typed);
      if (Line(lines - 2) != expected) {
        return QStringLiteral("expression line \"%1\", expected \"%2\"")
            .arg(FromWindows1252(Line(lines - 2)), FromWindows1252(expected));
      }
      const std::string& value = Line(lines - 1);
      if (value.rfind(std::string(1, letter) + " = ", 0) != 0 || value.size() < 5) return "a malformed value line";
      if (calculator_->EntryCount() != nextSlot_ || calculator_->Expression(nextSlot_) != typed) {
        return "the ring slot or the recall text is wrong";
      }
      if (!WholeTextSelected()) return "the text is not wholly selected after a calculation";
      const QModelIndex last = items.index(lines - 1);
      if (!form_->ListBox1->viewport()->rect().contains(form_->ListBox1->visualRect(last))) {
        return "the newest line is out of view";
      }
      nextSlot_ = nextSlot_ % TCalculator::kSlots + 1;
      return {};
    }

    const TReport& report = reports.front();
    if (report.errorDialog) {
      ++outcomes_["malformed"];
      if (report.title != "Erreur") return "the error dialog is not titled Erreur";
      if (lines != before.lines || calculator_->EntryCount() != before.entry) return "a malformed expression stored";
      if (!WholeTextSelected()) return "the text is not wholly selected after a malformed expression";
      return {};
    }
    if (report.title != "Tessolo") return QStringLiteral("a box titled \"%1\"").arg(report.title);
    const bool sameSelection = form_->Edit1->selectionStart() == before.selectionStart &&
                               form_->Edit1->selectionLength() == before.selectionLength &&
                               form_->Edit1->cursorPosition() == before.cursor;
    if (report.text == kTooLong) {
      // The value, the ring slot, the recall text and the separator stay.
      ++outcomes_["line too long"];
      if (typed.size() < 4093) return QStringLiteral("too long at %1 characters").arg(typed.size());
      if (lines != before.lines + separator) return "the separator line is not alone";
      if (separator && !Line(lines - 1).empty()) return "the line appended is no separator";
      if (calculator_->EntryCount() != nextSlot_ || calculator_->Expression(nextSlot_) != typed) {
        return "an overlong line did not take its ring slot";
      }
      if (!sameSelection) return "the selection changed after a box";
      nextSlot_ = nextSlot_ % TCalculator::kSlots + 1;
      return {};
    }
    if (std::find(std::begin(kFaults), std::end(kFaults), report.text) != std::end(kFaults)) {
      ++outcomes_["arithmetic fault"];
      if (lines != before.lines || calculator_->EntryCount() != before.entry) return "a fault stored something";
      if (!sameSelection) return "the selection changed after a fault";
      return {};
    }
    return QStringLiteral("an unexpected box: %1").arg(report.text);
  }

  QString CheckRecall(const TSnapshot& before, const TKey& key) {
    const QString text = form_->Edit1->text();
    if (key.key == Qt::Key_Up && before.recall == 0) {
      return text == before.text ? QString() : "Up changed the edit line before any recall";
    }
    const int recall = calculator_->RecallIndex();
    if (ToWindows1252(text) != calculator_->Expression(recall)) return "the recalled text is not in the edit line";
    if (!WholeTextSelected()) return "the recalled text is not wholly selected";
    return {};
  }

  // Sends one key into the window and checks the step.
  void Step(const TKey& key, const QString& describe, int& events, TReportCloser& closer) {
    const TSnapshot before = Take();
    closer.reports.clear();
    Note(describe);
    QElapsedTimer clock;
    clock.start();
    Press(form_->windowHandle(), key);
    // Keys into an edit line that holds a large text cost the most.
    const bool large = std::max(before.text.size(), form_->Edit1->text().size()) >= kLargeText;
    (large ? largeTextTime_ : otherTime_) += clock.nsecsElapsed() / 1e9;
    ++(large ? largeTextKeys_ : otherKeys_);
    ++events;
    ++keys_[QString::fromLatin1(key.name)];
    const QString fault = Check(before, key, closer.reports);
    if (fault.isEmpty() && closer.faults.isEmpty()) {
      const int lines = form_->ListBox1->Items().Count();
      for (int i = before.lines; i < lines; ++i) seen_.push_back(Line(i));
      return;
    }
    QString message = QStringLiteral("step %1: %2\nlast steps:").arg(events).arg(
        fault.isEmpty() ? closer.faults.join("; ") : fault);
    for (const QString& step : recent_) message += "\n  " + step;
    QFAIL(qPrintable(message));
  }

 private slots:
  void init() { QVERIFY(StartForm()); }
  void cleanup() { StopForm(); }

  void RandomKeysAndPastes() {
    const std::uint64_t seed = EnvironmentNumber("TESSOLO_MONKEY_SEED", kDefaultSeed);
    const int target = int(EnvironmentNumber("TESSOLO_MONKEY_EVENTS", kDefaultEvents));
    qInfo("seed %llu, %d key events (TESSOLO_MONKEY_SEED=%llu reproduces this run)",
          static_cast<unsigned long long>(seed), target, static_cast<unsigned long long>(seed));
    TRandom random(seed);
    TExpressionMaker maker(random);
    TReportCloser closer(random, *form_);
    QElapsedTimer clock;
    clock.start();

    static const std::array<const TKey*, 11> kEditing = {&kUp, &kDown, &kTab, &kBacktab, &kBackspace, &kDelete,
                                                       &kHome, &kEnd, &kCtrlM, &kEscape, &kKeypadEnter};
    int events = 0;
    int largePastes = 0;
    while (events < target) {
      if (events >= (largePastes + 1) * kLargePasteEvery - kLargePasteEvery / 2) {
        // A large paste, a few keys into it, then recall until the edit line
        // is short again: each key costs much while the text is large.
        // The first is a whole megabyte on one line.
        const bool first = largePastes++ == 0;
        const qsizetype size = first ? qsizetype(1) << 20 : qsizetype(1) << (16 + random.Below(5));
        const bool lines = !first && random.Chance(20);
        const QString text = LargePasteText(random, maker, size, lines);
        QApplication::clipboard()->setText(text);
        if (QApplication::focusWidget() == form_->ListBox1) Step(kTab, "Tab", events, closer);
        Step(kPaste, "paste " + text, events, closer);
        for (int keys = random.Below(4); keys > 0 && !QTest::currentTestFailed(); --keys) {
          const TKey& key = random.Chance(40) ? kEnter : random.Chance(50) ? CharacterKey(maker.Noise())
                                                                         : *random.Pick(kEditing);
          Step(key, key.name, events, closer);
        }
        for (int tries = 0; tries < 2 * TCalculator::kSlots && form_->Edit1->text().size() >= kLargeText &&
                            !QTest::currentTestFailed();
             ++tries) {
          const bool inList = QApplication::focusWidget() == form_->ListBox1;
          Step(inList ? kTab : kDown, inList ? "Tab" : "Down", events, closer);
        }
      }
      if (QTest::currentTestFailed()) return;

      const bool inList = QApplication::focusWidget() == form_->ListBox1;
      const int roll = random.Below(100);
      if (inList && random.Chance(30)) {
        Step(random.Chance(50) ? kTab : kBacktab, "back to the edit line", events, closer);
      } else if (roll < 55) {
        // An expression typed key by key, then mostly Enter.
        const QString expression = maker.Expression();
        for (int i = 0; i < expression.size() && events < target; ++i) {
          const qsizetype width = expression.at(i).isHighSurrogate() ? 2 : 1;
          const QString character = expression.mid(i, width);
          i += int(width) - 1;
          Step(CharacterKey(character), "type " + character, events, closer);
          if (QTest::currentTestFailed()) return;
        }
        if (random.Chance(75) && events < target) {
          Step(random.Chance(85) ? kEnter : kKeypadEnter, "Enter on " + form_->Edit1->text(), events, closer);
        }
      } else if (roll < 62) {
        const QString character = random.Chance(50) ? maker.Noise() : QString(QChar(' ' + random.Below(95)));
        Step(CharacterKey(character), "type " + character, events, closer);
      } else if (roll < 67) {
        const QString text = PasteText(random, maker);
        QApplication::clipboard()->setText(text);
        Step(kPaste, "paste " + text, events, closer);
        if (!QTest::currentTestFailed() && random.Chance(75)) {
          Step(kEnter, "Enter after the paste", events, closer);
        }
      } else {
        const TKey& key = *random.Pick(kEditing);
        Step(key, key.name, events, closer);
      }
      if (QTest::currentTestFailed()) return;
    }
    events += closer.keys;

    QString mix;
    for (const auto& [name, count] : outcomes_) mix += QStringLiteral(" %1 %2,").arg(name).arg(count);
    QString pasted;
    for (const auto& [name, count] : pastes_) pasted += QStringLiteral(" %1: %2,").arg(name).arg(count);
    QString keys;
    for (const auto& [name, count] : keys_) keys += QStringLiteral(" %1 %2,").arg(name).arg(count);
    qInfo("%d key events in %.1f s; calculations:%s", events, clock.elapsed() / 1000.0, qPrintable(mix));
    qInfo("keys:%s", qPrintable(keys));
    qInfo("%d keys with %lld characters or more in the edit line took %.1f s, the other %d keys %.1f s",
          largeTextKeys_, static_cast<long long>(kLargeText), largeTextTime_, otherKeys_, otherTime_);
    qInfo("pastes:%s longest edit text %lld, transcript %d lines", qPrintable(pasted),
          static_cast<long long>(longestText_), form_->ListBox1->Items().Count());

    // Every kind of outcome came up.
    for (const char* outcome : {"calculated", "malformed", "arithmetic fault", "line too long"}) {
      QVERIFY2(outcomes_[outcome] > 0, outcome);
    }
    // The transcript holds exactly what the steps saw appended.
    const TStrings& items = form_->ListBox1->Items();
    QCOMPARE(std::size_t(items.Count()), seen_.size());
    for (int i = 0; i < items.Count(); ++i) QVERIFY2(items.Line(i) == seen_[std::size_t(i)], qPrintable(QString::number(i)));

    // Still responsive: the loop runs timers, and a calculation typed now
    // comes out in the next ring slot.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QTRY_VERIFY(fired);
    if (QApplication::focusWidget() != form_->Edit1) Press(form_->windowHandle(), kTab);
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    Press(form_->windowHandle(), kEnd);
    form_->Edit1->selectAll();
    for (QChar c : QStringLiteral("2+3")) Press(form_->windowHandle(), CharacterKey(QString(c)));
    Press(form_->windowHandle(), kEnter);
    const char letter = TCalculator::RingLetter(nextSlot_);
    QCOMPARE(QString::fromStdString(items.Line(items.Count() - 2)), QStringLiteral("%1 = 2+3").arg(letter));
    QCOMPARE(QString::fromStdString(items.Line(items.Count() - 1)), QStringLiteral("%1 = 5").arg(letter));
  }
};

TESSOLO_QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
