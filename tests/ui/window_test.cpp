// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window on the offscreen platform, driven with key and mouse
// events as a user would.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QBackingStore>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application.h"
#include "form_fixture.h"
#include "tessolo/calculator.h"
#include "tessolo1.h"

using namespace tessolo;

namespace {

// The ways to end the program without a question.
enum class TQuit { kQuitterClicked, kAltQ, kCloseBox };

// Closes the next modal dialog with Return and gives its text, read while
// it was up.
class TModalCloser {
 public:
  TModalCloser() {
    QTimer::singleShot(0, [this] { Poll(); });
  }
  QString text;
  QString title;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      QTimer::singleShot(10, [this] { Poll(); });
      return;
    }
    title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
    QTest::keyClick(modal, Qt::Key_Return);
  }
};

// What the window tells a screen reader: the texts announced and the
// texts that the edit line reports as put in or taken out. From Qt 6.8 on
// they are Qt's accessibility events as Qt passes them on to the
// platform's bridge, which it does to an update handler even while no
// screen reader is there. Qt 6.4 passes nothing on then: what is heard
// there is the window's own notification, shown anew with the text as its
// name, and the edit line's changes are not heard here.
class TScreenReader : public QObject {
 public:
  explicit TScreenReader(QWidget* form) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    (void)form;
    previous_ = QAccessible::installUpdateHandler(&Hear);
    listening_ = this;
#else
    notification_ = form->findChild<QWidget*>(QStringLiteral("Annonce"))->findChild<QWidget*>();
    notification_->installEventFilter(this);
#endif
  }
  ~TScreenReader() override {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessible::installUpdateHandler(previous_);
    listening_ = nullptr;
#endif
  }
  TScreenReader(const TScreenReader&) = delete;
  TScreenReader& operator=(const TScreenReader&) = delete;

  static constexpr bool kHearsTextChanges = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

  QStringList announced;
  QStringList inserted;
  QStringList removed;

 private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  static void Hear(QAccessibleEvent* event) {
    TScreenReader& reader = *listening_;
    switch (event->type()) {
      case QAccessible::Announcement:
        reader.announced << static_cast<QAccessibleAnnouncementEvent*>(event)->message();
        break;
      case QAccessible::TextInserted:
        reader.inserted << static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        break;
      case QAccessible::TextRemoved:
        reader.removed << static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        break;
      case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        reader.removed << update->textRemoved();
        reader.inserted << update->textInserted();
        break;
      }
      default: break;
    }
  }

  static inline TScreenReader* listening_ = nullptr;
  QAccessible::UpdateHandler previous_;
#else
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == notification_ && event->type() == QEvent::Show) {
      announced << QAccessible::queryAccessibleInterface(notification_)->text(QAccessible::Name);
    }
    return false;
  }

  QWidget* notification_;
#endif
};

}  // namespace

Q_DECLARE_METATYPE(TQuit)

class WindowTest : public QObject, private testing::TFormFixture {
  Q_OBJECT

 private:
  QList<QStringList> launched_;

  // Typed one character a key, as a keyboard layout would give them.
  void Type(const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(form_->Edit1, &press);
    }
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form_->Edit1, key, modifiers);
  }
  // A key as X11 delivers it, with the text it produces.
  void KeyWithText(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text,
                   bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(form_->Edit1, &press);
  }
  void Enter(const QString& text) {
    form_->Edit1->selectAll();
    Type(text);
    Key(Qt::Key_Return);
  }
  void FillList(int lines) {
    for (int i = 0; i < lines; ++i) form_->ListBox1->Items().Add("line " + std::to_string(i));
  }
  QModelIndex Line(int row) const { return form_->ListBox1->Items().index(row); }
  bool WholeTextSelected() const {
    return form_->Edit1->selectedText() == form_->Edit1->text() && !form_->Edit1->text().isEmpty();
  }

 private slots:
  void init() {
    launched_.clear();
    QVERIFY(StartForm([this](const QString& program, const QStringList& arguments) {
      launched_.append(QStringList{program} + arguments);
      return true;
    }));
  }
  void cleanup() { StopForm(); }

  void StartsEmptyWithTheFocusInTheEditLine() {
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(form_->Edit1->text(), QString());
    QCOMPARE(form_->ListBox1->Items().Count(), 0);
    Type(QStringLiteral("12"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
  }

  void FormDescription() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Tessolo"));
    // No window manager here, so the outer size is the window's own.
    QCOMPARE(form_->frameGeometry(), QRect(194, 223, 509, 310));
    const double scale = QFontMetrics(form_->font()).height() / 13.0;
    QCOMPARE(form_->Panel1->height(), qRound(37 * scale));
    QCOMPARE(form_->Panel1->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(form_->Edit1->geometry(), QRect(qRound(8 * scale), qRound(8 * scale), qRound(481 * scale), qRound(21 * scale)));
    QCOMPARE(form_->ListBox1->geometry().top(), form_->Panel1->geometry().bottom() + 1);
    QCOMPARE(form_->ListBox1->geometry().bottom(), form_->centralWidget()->height() - 1);
    QCOMPARE(form_->ListBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QList<QAction*> commands = form_->MainMenu1->actions();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands[0]->text(), QStringLiteral("&Quitter"));
    QCOMPARE(commands[1]->text(), QStringLiteral("&Aide"));
    QVERIFY(commands[0]->menu() == nullptr && commands[1]->menu() == nullptr);
    // The icon in every size that desktops use, each drawn at its size.
    const QIcon icon = form_->windowIcon();
    const QList<QSize> sizes{{32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QList<QSize> available = icon.availableSizes();
    std::sort(available.begin(), available.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(available, sizes);
    for (const QSize& size : sizes) {
      const QImage image = icon.pixmap(size, 1.0).toImage();
      QCOMPARE(image.size(), size);
      // Transparent in the corner, the body's grey in the middle of its left edge.
      QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
      QCOMPARE(image.pixelColor(size.width() * 6 / 32, size.height() / 2), QColor(192, 192, 192));
    }
  }

  void ResizingKeepsTheEditLineWidth() {
    const int width = form_->Edit1->width();
    form_->resize(900, 400);
    QTRY_COMPARE(form_->Panel1->width(), 900);
    QCOMPARE(form_->ListBox1->width(), 900);
    QCOMPARE(form_->Edit1->width(), width);
    form_->resize(200, 300);
    QTRY_COMPARE(form_->Panel1->width(), 200);
    QCOMPARE(form_->Edit1->width(), width);
  }

  void EnterCalculatesAndSelectsTheWholeText() {
    Type(QStringLiteral("2+3*4"));
    Key(Qt::Key_Return);
    QCOMPARE(Transcript(), (QStringList{"P = 2+3*4", "P = 14"}));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("2+3*4"));
    QVERIFY(WholeTextSelected());
    // Typing replaces the selected text.
    Type(QStringLiteral("p*2"));
    Key(Qt::Key_Return);
    QCOMPARE(Transcript(), (QStringList{"P = 2+3*4", "P = 14", "", "Q = P*2", "Q = 28"}));
  }

  void EnterKeysAndTheCarriageReturn() {
    Type(QStringLiteral("1+1"));
    KeyWithText(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    QCOMPARE(Transcript(), (QStringList{"P = 1+1", "P = 2"}));
    // Held down: each auto-repeated key-down calculates again.
    KeyWithText(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    KeyWithText(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QCOMPARE(Transcript().size(), 8);
    QCOMPARE(Transcript().last(), QStringLiteral("R = 2"));
    // Ctrl+M gives the carriage return from another key: swallowed, no
    // calculation, nothing inserted.
    form_->Edit1->end(false);
    KeyWithText(Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r"));
    QCOMPARE(Transcript().size(), 8);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1+1"));
  }

  // The undo history starts again from each calculated text: it does not
  // keep every key since start-up.
  void UndoGoesBackNoFurtherThanTheCalculatedText() {
    Type(QStringLiteral("1+2"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("3"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1+2"));
    QVERIFY(!form_->Edit1->isUndoAvailable());
    Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1+2"));
  }

  // Appending a line to the transcript does not move the lines before it
  // to new room each time.
  void AppendingMovesTheLinesRarely() {
    TStrings& items = form_->ListBox1->Items();
    items.Add("P = 1");
    const std::string* first = &items.Line(0);
    int moves = 0;
    for (int i = 0; i < 3000; ++i) {
      items.Add("P = 1");
      if (&items.Line(0) != first) ++moves, first = &items.Line(0);
    }
    QVERIFY2(moves <= 12, qPrintable(QStringLiteral("moved %1 times").arg(moves)));
  }

  void UpAndDownBeforeAnyCalculation() {
    Type(QStringLiteral("abc"));
    form_->Edit1->setCursorPosition(1);
    Key(Qt::Key_Up);
    // Nothing happens in the window: the arrow goes to the edit line.
    QCOMPARE(form_->Edit1->text(), QStringLiteral("abc"));
    QCOMPARE(calculator_->RecallIndex(), 0);
    Key(Qt::Key_Down);
    QCOMPARE(form_->Edit1->text(), QString());
    QCOMPARE(calculator_->RecallIndex(), 1);
    Type(QStringLiteral("x"));
    Key(Qt::Key_Up);  // slot 10, empty
    QCOMPARE(form_->Edit1->text(), QString());
  }

  void UpAndDownRecall() {
    Enter(QStringLiteral("2+3"));
    Enter(QStringLiteral("p*2"));
    {
      TModalCloser closer;
      Enter(QStringLiteral("(1"));
      QCOMPARE(closer.title, QStringLiteral("Erreur"));
    }
    Enter(QStringLiteral("z+1"));
    Key(Qt::Key_Up);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("p*2"));
    QVERIFY(WholeTextSelected());
    Key(Qt::Key_Up);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("2+3"));
    Key(Qt::Key_Up);
    QCOMPARE(form_->Edit1->text(), QString());
    Key(Qt::Key_Down);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("2+3"));
    QVERIFY(WholeTextSelected());
  }

  void MalformedExpressionKeepsTheTextSelected() {
    TModalCloser closer;
    Enter(QStringLiteral("(1+2"));
    QCOMPARE(closer.title, QStringLiteral("Erreur"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("(1+2"));
    QVERIFY(WholeTextSelected());
    QCOMPARE(Transcript(), QStringList());
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
  }

  void ArithmeticFaultKeepsTheTextAndItsSelection() {
    Type(QStringLiteral("1/0"));
    form_->Edit1->setSelection(1, 1);
    TModalCloser closer;
    Key(Qt::Key_Return);
    QCOMPARE(closer.title, QStringLiteral("Tessolo"));
    QCOMPARE(closer.text, QString::fromUtf8("Division flottante par zéro."));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1/0"));
    QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("/"));
    QCOMPARE(Transcript(), QStringList());
    Enter(QStringLiteral("2+3"));
    QCOMPARE(Transcript(), (QStringList{"P = 2+3", "P = 5"}));
  }

  void TabMovesBetweenListAndEditLine() {
    Type(QStringLiteral("1+2"));
    form_->Edit1->deselect();
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
    QTest::keyClick(form_->ListBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QVERIFY(WholeTextSelected());
    QTest::keyClick(form_->Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
    // A click into the edit line selects nothing by itself.
    QTest::mouseClick(form_->Edit1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QVERIFY(form_->Edit1->selectedText().isEmpty());
  }

  void NewestLinesInViewAfterEachCalculation() {
    for (int i = 0; i < 40; ++i) Enter(QString::number(i));
    QScrollBar* bar = form_->ListBox1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(0);
    Enter(QStringLiteral("7*6"));
    QCOMPARE(bar->value(), bar->maximum());
    const QModelIndex last = form_->ListBox1->Items().index(form_->ListBox1->Items().Count() - 1);
    QVERIFY(form_->ListBox1->viewport()->rect().contains(form_->ListBox1->visualRect(last)));
  }

  void FewLinesStayOnTop() {
    Enter(QStringLiteral("1"));
    Enter(QStringLiteral("2"));
    QCOMPARE(form_->ListBox1->TopIndex(), 0);
  }

  // The list places its lines itself, by number, so that an append lays
  // out no line again and an Enter takes no longer in a long transcript
  // (bench/window_bench); it places, scrolls, selects and paints them as a
  // list does.
  void ListPlacesItsLinesByNumber() {
    TListBox* list = form_->ListBox1;
    FillList(40);
    const int height = list->visualRect(Line(0)).height();
    QCOMPARE(height, qRound(13 * QFontMetrics(form_->font()).height() / 13.0));
    const int page = list->viewport()->height() / height;
    QScrollBar* bar = list->verticalScrollBar();
    QCOMPARE(bar->maximum(), 40 - page);
    QTRY_VERIFY(bar->isVisible());
    list->SetTopIndex(10);
    QCOMPARE(list->TopIndex(), 10);
    QCOMPARE(list->visualRect(Line(12)), QRect(0, 2 * height, list->viewport()->width(), height));
    QCOMPARE(list->indexAt(QPoint(5, 2 * height + height / 2)), Line(12));
    QCOMPARE(list->indexAt(QPoint(5, -1)), Line(9));
    QCOMPARE(list->indexAt(QPoint(-1, 5)), QModelIndex());
    // As near to the top as the scroll range allows: the last line lowest.
    list->SetTopIndex(39);
    QCOMPARE(list->TopIndex(), 40 - page);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(Line(39))));
    // The scroll bar counts lines.
    bar->setValue(5);
    QCOMPARE(list->TopIndex(), 5);
    QCOMPARE(list->visualRect(Line(5)).top(), 0);
    // Appending grows the range at once.
    FillList(3);
    QCOMPARE(bar->maximum(), 43 - page);
  }

  void ListKeysAndClicks() {
    TListBox* list = form_->ListBox1;
    FillList(40);
    const int page = list->viewport()->height() / list->visualRect(Line(0)).height();
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->currentIndex(), Line(0));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{Line(1)});
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentIndex(), Line(39));
    QCOMPARE(list->TopIndex(), 40 - page);
    QTest::keyClick(list, Qt::Key_PageUp);
    QCOMPARE(list->currentIndex(), Line(39 - (page - 1)));
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(list->TopIndex(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(Line(3)).center());
    QCOMPARE(list->currentIndex(), Line(3));
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{Line(3)});
  }

  void ListPaintsTheLinesInView() {
    // Records where and how each line was painted.
    struct TRecorder : QStyledItemDelegate {
      QMap<int, QStyleOptionViewItem> painted;
      void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const_cast<TRecorder*>(this)->painted.insert(index.row(), option);
        QStyledItemDelegate::paint(painter, option, index);
      }
    } recorder;
    TListBox* list = form_->ListBox1;
    FillList(40);
    for (int row = 0; row < 40; ++row) list->setItemDelegateForRow(row, &recorder);
    list->SetTopIndex(20);
    list->selectionModel()->select(Line(21), QItemSelectionModel::ClearAndSelect);
    list->viewport()->repaint();
    const int height = list->visualRect(Line(0)).height();
    const int shown = (list->viewport()->height() + height - 1) / height;
    QCOMPARE(recorder.painted.keys().first(), 20);
    QCOMPARE(recorder.painted.keys().last(), 20 + shown - 1);
    for (auto it = recorder.painted.cbegin(); it != recorder.painted.cend(); ++it) {
      QCOMPARE(it->rect, list->visualRect(Line(it.key())));
      QCOMPARE(bool(it->state & QStyle::State_Selected), it.key() == 21);
    }
  }

  // What the window shows of the list after calculations that scroll it,
  // moving its pixels and painting only what comes into view, and of its
  // scroll bar, painted only when its thumb moves, is what a full repaint
  // shows.
  void ScrolledListShownAsRepainted() {
    TListBox* list = form_->ListBox1;
    const QRect area(list->mapTo(form_, QPoint()), list->size());
    // The window's backing store holds what is shown.
    const auto shown = [&] {
      const auto* image = dynamic_cast<const QImage*>(form_->backingStore()->paintDevice());
      return image ? image->copy(area) : QImage();
    };
    if (shown().isNull()) QSKIP("the window's pixels cannot be read on this platform");
    const auto compareWithRepaint = [&] {
      QCoreApplication::processEvents();
      const QImage before = shown();
      for (QWidget* part : {static_cast<QWidget*>(list), list->viewport(), static_cast<QWidget*>(list->verticalScrollBar())}) {
        part->repaint();
      }
      return shown() == before;
    };
    for (int i = 0; i < 60; ++i) {
      Enter(QString::number(i) + QStringLiteral("*3"));
      QVERIFY2(compareWithRepaint(), qPrintable(QStringLiteral("after calculation %1").arg(i + 1)));
    }
    QVERIFY(list->TopIndex() > 0);
    list->verticalScrollBar()->setValue(0);
    QVERIFY2(compareWithRepaint(), "scrolled to the top");
    Enter(QStringLiteral("1"));
    QVERIFY2(compareWithRepaint(), "back at the end");
  }

  void TextsCrossAsWindows1252() {
    // "é" and the no-break space exist in Windows-1252; "中" does not.
    TModalCloser closer;
    Enter(QString::fromUtf8("2+\u00A03"));
    QCOMPARE(Transcript(), QStringList());  // the no-break space is no blank
    Enter(QString::fromUtf8("p+1 "));
    QCOMPARE(Transcript(), (QStringList{"P = P+1 ", "P = 1"}));
    form_->Edit1->setText(QString::fromUtf8("1+1 "));
    form_->Edit1->end(false);
    Type(QString::fromUtf8("\u00E9"));
    QCOMPARE(form_->Edit1->text(), QString::fromUtf8("1+1 é"));
  }

  void CharacterOutsideWindows1252BecomesQuestionMarkInTheCore() {
    // Within the first 255 characters it is a "?" like any other, which
    // makes the expression malformed.
    for (const char* text : {"1\u4E2D", "(1)  \u4E2D"}) {
      TModalCloser closer;
      form_->Edit1->setText(QString::fromUtf8(text));
      Key(Qt::Key_Return);
      QCOMPARE(closer.title, QStringLiteral("Erreur"));
      QCOMPARE(calculator_->EntryCount(), 0);
    }
    // Beyond the first 255 characters nothing is evaluated.
    form_->Edit1->setText(QStringLiteral("1") + QString(300, ' ') + QString::fromUtf8("\u4E2D\u00E9"));
    Key(Qt::Key_Return);
    QCOMPARE(Transcript().first(), QStringLiteral("P = 1") + QString(300, ' ') + QString::fromUtf8("?é"));
    QCOMPARE(calculator_->Expression(1), "1" + std::string(300, ' ') + "?\xE9");
  }

  // A key whose text is a surrogate pair (a character beyond 16 bits)
  // types it.
  void CharacterBeyondSixteenBitsIsTyped() {
    const QString smile = QString::fromUtf8("\U0001F600");
    Type(QStringLiteral("1"));
    KeyWithText(Qt::Key_unknown, Qt::NoModifier, smile);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1") + smile);
    form_->Edit1->selectAll();
    KeyWithText(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\U0001D400"));
    QCOMPARE(form_->Edit1->text(), QString::fromUtf8("\U0001D400"));
    // In the core it is one character outside Windows-1252: one "?".
    form_->Edit1->setText(QStringLiteral("1") + QString(300, ' '));
    form_->Edit1->end(false);
    KeyWithText(Qt::Key_unknown, Qt::NoModifier, smile);
    Key(Qt::Key_Return);
    QCOMPARE(Transcript().first(), QStringLiteral("P = 1") + QString(300, ' ') + QStringLiteral("?"));
  }

  // A pasted text is cut at its first line break: no line break or
  // carriage return reaches the edit line.
  void PasteTakesTheFirstLine_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("from");     // the cursor, or the start of the selection
    QTest::addColumn<int>("length");   // the length of the selection
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    QTest::newRow("CR LF") << "" << 0 << 0 << "2+3\r\n4*5\r\n" << "2+3";
    QTest::newRow("LF") << "" << 0 << 0 << "2+3\n4" << "2+3";
    QTest::newRow("CR alone") << "" << 0 << 0 << "2+3\r4" << "2+3";
    QTest::newRow("into the middle") << "1+9" << 2 << 0 << "2\r\n3" << "1+29";
    QTest::newRow("over a selection") << "abc" << 0 << 3 << "5\n6" << "5";
    QTest::newRow("empty first line") << "7" << 1 << 0 << "\r\n8" << "7";
  }
  void PasteTakesTheFirstLine() {
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QApplication::clipboard()->setText(pasted);
    // By the key, through the window, and by the edit line's own command.
    for (const bool byKey : {true, false}) {
      form_->Edit1->setText(before);
      form_->Edit1->setCursorPosition(from);
      if (length > 0) form_->Edit1->setSelection(from, length);
      if (byKey) {
        QTest::keyClick(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
      } else {
        form_->Edit1->paste();
      }
      QCOMPARE(form_->Edit1->text(), after);
    }
  }

  // A paste of megabytes does not keep the window busy (each blink of the
  // cursor lays out the whole line): the edit line holds the edit
  // control's largest length, Qt's 32767 characters; a text
  // that long still calculates its first 255 characters and then gives
  // the transcript's error for a line over 4096 characters.
  void PasteStopsAtTheLargestLength() {
    QString pasted;
    pasted.reserve(10'000'000);
    while (pasted.size() < 10'000'000) pasted += QStringLiteral("1+");
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(form_->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form_->Edit1->maxLength(), 32767);
    QCOMPARE(form_->Edit1->text(), pasted.left(32767));
    // Typing at the end adds nothing more.
    Type(QStringLiteral("9"));
    QCOMPARE(form_->Edit1->text().size(), 32767);
    TModalCloser closer;
    Key(Qt::Key_Return);
    QTRY_COMPARE(closer.title, QStringLiteral("Tessolo"));
    QCOMPARE(closer.text, QString::fromUtf8("Résultat de Format supérieur à 4096 caractères."));
    QCOMPARE(calculator_->Variables()['P'], 128.0);
    QApplication::clipboard()->clear();
  }

  void AccessibleNamesAndCopy() {
    QCOMPARE(form_->Edit1->accessibleName(), QStringLiteral("Expression"));
    QCOMPARE(form_->ListBox1->accessibleName(), QStringLiteral("Historique des calculs"));
    Enter(QStringLiteral("6*7"));
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    form_->ListBox1->setCurrentIndex(form_->ListBox1->Items().index(0));
    QApplication::clipboard()->clear();
    QTest::keyClick(form_->ListBox1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("P = 6*7"));
  }

  // Assistive technologies see the transcript as a list of its lines, each
  // named by its text (the end-to-end tests read it so).
  void ListShowsItsLinesToAssistiveTechnologies() {
    Enter(QStringLiteral("6*7"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form_->ListBox1);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Historique des calculs"));
    QCOMPARE(list->childCount(), 2);
    QVERIFY(list->child(2) == nullptr);
    QAccessibleInterface* line = list->child(1);
    QVERIFY(line != nullptr);
    QCOMPARE(line->role(), QAccessible::ListItem);
    QCOMPARE(line->text(QAccessible::Name), QStringLiteral("P = 42"));
    QCOMPARE(list->child(1), line);
    QCOMPARE(line->parent(), list);
    QCOMPARE(list->indexOfChild(line), 1);
    QCOMPARE(list->childAt(line->rect().center().x(), line->rect().center().y()), line);
    // The focus and the selection, as the keys move them.
    QCOMPARE(list->focusChild(), nullptr);
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QCOMPARE(list->focusChild(), line);
    QVERIFY(line->state().focused);
    QTest::keyClick(form_->ListBox1, Qt::Key_Up);
    QCOMPARE(list->focusChild(), list->child(0));
    QVERIFY(list->child(0)->state().selected && !line->state().selected);
    // A line appended later is a child too.
    form_->ListBox1->Items().Add("Q = 1");
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("Q = 1"));
  }

  // Before Qt 6.8 the announcement is a notification in a status bar,
  // neither of which has a size or takes the focus.
  void AnnouncementShowsNothing() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QSKIP("Qt's announcement event needs no widget");
#else
    auto* announcement = form_->findChild<QWidget*>(QStringLiteral("Annonce"));
    QVERIFY(announcement != nullptr);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(announcement);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->childCount(), 1);
    QAccessibleInterface* notification = bar->child(0);
    QCOMPARE(notification->role(), QAccessible::Notification);
    Enter(QStringLiteral("2+3*4"));
    QCOMPARE(notification->text(QAccessible::Name), QStringLiteral("P = 14"));
    QCOMPARE(announcement->size(), QSize(0, 0));
    QCOMPARE(announcement->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
#endif
  }

  // Each Enter that calculates announces its value line once, with the
  // decimal mark of the settings, while the focus stays in the edit line
  // and its text stays selected; the edit line reports no change of its
  // text meanwhile (a screen reader would speak one between the expression
  // and its value). One that reports a failure announces nothing, its
  // report being spoken.
  void EnterAnnouncesTheValueLine() {
    TScreenReader reader(form_);
    calculator_->SetDecimalMark(',');
    Enter(QStringLiteral("1/4"));
    QCOMPARE(reader.announced, QStringList{"P = 0,25"});
    Enter(QStringLiteral("p*2"));
    QCOMPARE(reader.announced, (QStringList{"P = 0,25", "Q = 0,5"}));
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("p*2"));
    QVERIFY(WholeTextSelected());
    // Typing put in each key and, over the selection, took out "1/4"
    // once; Enter changed nothing.
    if (TScreenReader::kHearsTextChanges) {
      QCOMPARE(reader.inserted, (QStringList{"1", "/", "4", "p", "*", "2"}));
      QCOMPARE(reader.removed, QStringList{"1/4"});
    }
    for (const char* failing : {"(1", "1/0"}) {
      TModalCloser closer;
      Enter(QString::fromLatin1(failing));
      QTRY_VERIFY(!closer.title.isEmpty());
      QCOMPARE(reader.announced.size(), 2);
    }
    // Keys that do not calculate announce nothing.
    Key(Qt::Key_Left);
    Type(QStringLiteral("5"));
    QCOMPARE(reader.announced.size(), 2);
  }

  // A recalled text reaches a screen reader as the edit line's text change;
  // a recall that leaves the text as it was changes nothing, and is
  // announced instead.
  void RecallIsHeard() {
    Enter(QStringLiteral("5"));
    Enter(QStringLiteral("5"));
    TScreenReader reader(form_);
    Key(Qt::Key_Up);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("5"));
    QVERIFY(WholeTextSelected());
    QCOMPARE(reader.announced, QStringList{"5"});
    Enter(QStringLiteral("2+3"));
    reader.announced.clear();
    reader.inserted.clear();
    Key(Qt::Key_Up);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("5"));
    QVERIFY(WholeTextSelected());
    QCOMPARE(reader.announced, QStringList{});
    if (TScreenReader::kHearsTextChanges) QCOMPARE(reader.inserted, QStringList{"5"});
  }

  // Tab into the list, or a click on a line, makes the current line the
  // focused child; coming back, the line that was current.
  void ListFocusLineOnReturnAndClick() {
    Enter(QStringLiteral("2+3"));
    Enter(QStringLiteral("p*2"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form_->ListBox1);
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QTest::keyClick(form_->ListBox1, Qt::Key_End);
    QTest::keyClick(form_->ListBox1, Qt::Key_Up);
    QCOMPARE(list->focusChild(), list->child(3));
    QTest::keyClick(form_->ListBox1, Qt::Key_Tab);
    QCOMPARE(list->focusChild(), nullptr);
    QTest::keyClick(form_->Edit1, Qt::Key_Backtab);
    QCOMPARE(list->focusChild(), list->child(3));
    QVERIFY(list->child(3)->state().focused);
    QTest::keyClick(form_->ListBox1, Qt::Key_Tab);
    QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {},
                      form_->ListBox1->visualRect(Line(0)).center());
    QCOMPARE(QApplication::focusWidget(), form_->ListBox1);
    QCOMPARE(list->focusChild(), list->child(0));
  }

  // Fault: after twelve calculations Tab made the first line current,
  // scrolled out of view, and Ctrl+C copied it. Tab now makes the latest
  // value line current until the user chooses another line, and whatever
  // line is current is scrolled into view on Tab.
  void TabFindsTheLatestValueLine() {
    TListBox* list = form_->ListBox1;
    for (int i = 1; i <= 12; ++i) Enter(QStringLiteral("%1*1.5").arg(i));
    const auto inView = [list] {
      return list->viewport()->rect().contains(list->visualRect(list->currentIndex()));
    };
    const auto copied = [list] {
      QApplication::clipboard()->clear();
      QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
      return QApplication::clipboard()->text();
    };
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    Key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->currentIndex(), Line(Transcript().size() - 1));
    QVERIFY(inView());
    QCOMPARE(copied(), QStringLiteral("Q = 18"));
    // A line the user chose stays current, scrolled back into view.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Tab);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QTest::keyClick(form_->Edit1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(list->currentIndex(), Line(1));
    QVERIFY(inView());
    QCOMPARE(copied(), QStringLiteral("P = 1.5"));
    // A calculation makes its own value line the one Tab finds again; a
    // malformed expression, which appends nothing, does not.
    QTest::keyClick(list, Qt::Key_Tab);
    Enter(QStringLiteral("2+2"));
    {
      TModalCloser closer;
      Enter(QStringLiteral("(1"));
      QTRY_VERIFY(!closer.title.isEmpty());
    }
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
    Key(Qt::Key_Tab);
    QCOMPARE(list->currentIndex(), Line(Transcript().size() - 1));
    QVERIFY(inView());
    QCOMPARE(copied(), QStringLiteral("R = 4"));
    QApplication::clipboard()->clear();
  }

  // A right click on a line makes it current and opens a menu with
  // "Copier", shown with Ctrl+C, that copies it; the Menu key opens it for
  // the current line.
  void ContextMenuCopiesALine() {
    TListBox* list = form_->ListBox1;
    Enter(QStringLiteral("6*7"));
    Enter(QStringLiteral("p+1"));
    // The right click as the platform passes it on (when a press or a
    // release opens a menu is Qt's and the platform's; the end-to-end
    // scenario clicks for real).
    const QPoint onLine = list->visualRect(Line(1)).center();
    list->setFocus(Qt::MouseFocusReason);  // what the button's press does
    QContextMenuEvent click(QContextMenuEvent::Mouse, onLine, list->viewport()->mapToGlobal(onLine));
    QApplication::sendEvent(list->viewport(), &click);
    QMenu* menu = list->findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->currentIndex(), Line(1));
    QCOMPARE(menu->actions().size(), 1);
    QAction* copy = menu->actions().constFirst();
    QCOMPARE(copy->text(), QStringLiteral("&Copier"));
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    QVERIFY(copy->isShortcutVisibleInContextMenu());
    QVERIFY(copy->isEnabled());
    // Highlighted as the menu opens, "Copier" is what Enter takes (the
    // end-to-end scenario clicks it for real).
    QCOMPARE(menu->activeAction(), copy);
    QApplication::clipboard()->clear();
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("P = 42"));
    QCOMPARE(QApplication::focusWidget(), list);
    // The Menu key, as the platform passes it on: below the current line, which it leaves current.
    QTest::keyClick(list, Qt::Key_End);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
    QApplication::sendEvent(list, &menuKey);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(list->currentIndex(), Line(4));
    const QRect line = QRect(list->viewport()->mapToGlobal(list->visualRect(Line(4)).topLeft()),
                             list->visualRect(Line(4)).size());
    QCOMPARE(menu->pos(), line.bottomLeft());
    QApplication::clipboard()->clear();
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Q = 43"));
    menu->close();
    QApplication::clipboard()->clear();
  }

  // Qt's own texts are French, as the program's are.
  void ContextMenuIsFrench() {
    const std::unique_ptr<QMenu> menu(form_->Edit1->createStandardContextMenu());
    QStringList commands;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) commands << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    QCOMPARE(commands, (QStringList{QStringLiteral("Annuler"), QString::fromUtf8("Rétablir"), QStringLiteral("Couper"),
                                    QStringLiteral("Copier"), QStringLiteral("Coller"), QStringLiteral("Supprimer"),
                                    QString::fromUtf8("Tout sélectionner")}));
  }

  // A lone Alt moves the focus onto the menu bar, where the next Enter ends
  // the program: the first command is drawn highlighted while that
  // keyboard mode lasts.
  void LoneAltShowsTheMenuBarsKeyboardMode() {
    QMenuBar* bar = form_->MainMenu1;
    const QRect quitter = bar->actionGeometry(form_->Quitter);
    const QRect aide = bar->actionGeometry(form_->Aide);
    const QImage before = bar->grab().toImage();
    QTest::keyPress(form_->windowHandle(), Qt::Key_Alt);
    QTest::keyRelease(form_->windowHandle(), Qt::Key_Alt);
    QTRY_VERIFY(bar->hasFocus());
    const QImage during = bar->grab().toImage();
    QVERIFY(during.copy(quitter) != before.copy(quitter));
    QCOMPARE(during.copy(aide), before.copy(aide));
    QTest::keyClick(form_->windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(bar->grab().toImage(), before);
  }

  // The list shows its keyboard focus, also while it is empty: a plain
  // frame in the selection's colour round its current line, or round the
  // first line's place while it has none.
  void ListShowsItsKeyboardFocus() {
    TListBox* list = form_->ListBox1;
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    // A pixel of the frame's left edge, half a line down.
    const auto frameColour = [&](int row) {
      const QImage image = list->viewport()->grab().toImage();
      return image.pixelColor(0, row * list->ItemHeight() + list->ItemHeight() / 2);
    };
    QVERIFY(frameColour(0) != highlight);
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(frameColour(0), highlight);
    QTest::keyClick(list, Qt::Key_Tab);
    FillList(5);
    QTest::keyClick(form_->Edit1, Qt::Key_Tab);
    QCOMPARE(list->currentIndex(), Line(4));
    QCOMPARE(frameColour(4), highlight);
    list->setCurrentIndex(Line(2));  // the current line, not selected
    list->selectionModel()->clearSelection();
    QCOMPARE(frameColour(2), highlight);
    QVERIFY(frameColour(0) != highlight);
  }

  // Runs the message loop until something ends it; gives its exit code,
  // or 99 when nothing did within five seconds.
  int RunLoopWhile(const std::function<void()>& action) {
    QTimer::singleShot(0, action);
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { qApp->exit(99); });
    safety.start(5000);
    return qApp->exec();
  }

  void QuitEndsTheLoopWithCodeZero_data() {
    QTest::addColumn<TQuit>("way");
    QTest::newRow("Quitter clicked") << TQuit::kQuitterClicked;
    QTest::newRow("Alt+Q") << TQuit::kAltQ;
    QTest::newRow("close box") << TQuit::kCloseBox;
  }
  void QuitEndsTheLoopWithCodeZero() {
    QFETCH(TQuit, way);
    const int code = RunLoopWhile([this, way] {
      switch (way) {
        case TQuit::kQuitterClicked: form_->Quitter->trigger(); break;
        case TQuit::kAltQ: QTest::keyClick(form_->Edit1, Qt::Key_Q, Qt::AltModifier); break;
        case TQuit::kCloseBox: form_->close(); break;
      }
    });
    QCOMPARE(code, 0);
  }

  void AideStartsTheHelpViewerAtContextOne() {
    QTest::keyClick(form_, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(launched_.size(), 1);
    const QStringList call = launched_.first();
    QCOMPARE(QFileInfo(call[0]).fileName(), QStringLiteral("tessolo-help"));
    QCOMPARE(call.mid(1), (QStringList{"Tessolo.hlp", "1"}));
    // F1 opens no help.
    QTest::keyClick(form_->Edit1, Qt::Key_F1);
    QTest::keyClick(form_->ListBox1, Qt::Key_F1);
    QCOMPARE(launched_.size(), 1);
  }

  void SettingsNoticeReadsTheDecimalMarkAgain() {
    qputenv("LC_ALL", "fr_FR.UTF-8");
    QEvent notice(QEvent::LocaleChange);
    QApplication::sendEvent(qApp, &notice);
    qunsetenv("LC_ALL");
    QCOMPARE(calculator_->DecimalMark(), ',');
    Enter(QStringLiteral("1/2"));
    QCOMPARE(Transcript().last(), QStringLiteral("P = 0,5"));
    QEvent again(QEvent::ThemeChange);
    QApplication::sendEvent(form_, &again);
    QCOMPARE(calculator_->DecimalMark(), '.');
  }
};

TESSOLO_QTEST_MAIN(WindowTest)
#include "window_test.moc"
