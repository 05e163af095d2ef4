// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The error dialog, the failure handler and the failure table, on the
// offscreen platform, driven with key events.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <new>

#include "application.h"
#include "error_dialog.h"
#include "form_fixture.h"
#include "error_reporting.h"
#include "stop_icon.h"
#include "tessolo/calculator.h"
#include "tessolo/failures.h"
#include "tessolo1.h"

using namespace tessolo;

namespace {

// What a report looked like while it was up.
struct TSeen {
  QString kind;  // "dialog" or "box"
  QString title;
  QString text;
};

// Watches for the next modal window: records it, then runs `act` on it
// (which should close it); closes it itself if `act` did not.
class TWatcher {
 public:
  explicit TWatcher(std::function<void(QWidget*)> act = {}) : act_(std::move(act)) { Arm(); }
  std::optional<TSeen> seen;
  bool closedByAct = false;

 private:
  // The timer dies with the watcher.
  void Arm() { QTimer::singleShot(5, &context_, [this] { Poll(); }); }
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return Arm();
    if (auto* dialog = qobject_cast<QMessageBox*>(modal)) {
      seen = TSeen{"box", dialog->windowTitle(), dialog->text()};
    } else if (auto* dialog = dynamic_cast<TErrorDialog*>(modal)) {
      seen = TSeen{"dialog", dialog->windowTitle(), dialog->Message->text()};
    }
    if (act_) act_(modal);
    closedByAct = !modal->isVisible();
    if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
  }
  std::function<void(QWidget*)> act_;
  QObject context_;
};

void PressReturn(QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); }

// Code that throws, run by the failure guard.
using TThrower = std::function<void()>;

}  // namespace

Q_DECLARE_METATYPE(TThrower)

class ErrorReportingTest : public QObject, private testing::TFormFixture {
  Q_OBJECT

 private:
  // Puts text into the edit line, selects the given part and presses Enter;
  // gives the report that came up, if any.
  std::optional<TSeen> Enter(const QString& text, int selectionStart = 0, int selectionLength = -1) {
    form_->Edit1->setText(text);
    form_->Edit1->setSelection(selectionStart, selectionLength < 0 ? text.size() : selectionLength);
    TWatcher watcher(PressReturn);
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    return watcher.seen;
  }

 private slots:
  void init() { QVERIFY(StartForm()); }
  void cleanup() { StopForm(); }

  // The dialog's measures follow from its font, and it stands centred on
  // the screen, not on the main window. The form's font here is DejaVu Sans
  // at 11 pixels (fonts-dejavu-core), whose 52 letters give W = 6, H = 13;
  // "Expression incorrecte" is 119 pixels wide in it.
  // Fault: at a scale factor of 2 the dialog showed the style's 32-pixel
  // icon blown up, blurred. The icon is drawn for the pixel ratio: its
  // edges stay as thin in device pixels, where a blown-up image's widen
  // with the ratio. The dialog takes the ratio of its screen (a ctest run
  // has QT_SCALE_FACTOR=2).
  void DialogIconDrawnForThePixelRatio_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
    QTest::newRow("3") << 3.0;
  }
  void DialogIconDrawnForThePixelRatio() {
    QFETCH(qreal, ratio);
    // Pixels neither wholly transparent nor wholly opaque: the disc's edge.
    const auto edge = [](const QPixmap& pixmap) {
      const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
      int count = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) % 255 != 0;
      }
      return count;
    };
    const QPixmap icon = StopIcon(ratio);
    QCOMPARE(icon.size(), QSize(qRound(32 * ratio), qRound(32 * ratio)));
    QCOMPARE(icon.devicePixelRatio(), ratio);
    const QPixmap blownUp = StopIcon(1.0).scaled(icon.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int base = edge(StopIcon(1.0));
    QVERIFY2(edge(icon) <= qRound(1.25 * ratio * base),
             qPrintable(QStringLiteral("%1 edge pixels at %2, %3 at 1").arg(edge(icon)).arg(ratio).arg(base)));
    if (ratio >= 2) QVERIFY(edge(blownUp) > qRound(1.25 * ratio * base));
    TErrorDialog dialog(QStringLiteral("Expression incorrecte"));
    QCOMPARE(dialog.Image->pixmap().devicePixelRatio(), dialog.devicePixelRatioF());
    QCOMPARE(dialog.Image->pixmap().size(), StopIcon(dialog.devicePixelRatioF()).size());
    QCOMPARE(dialog.Image->pixmap().deviceIndependentSize(), QSizeF(32, 32));
  }

  void DialogLayout() {
    form_->move(0, 0);
    TErrorDialog dialog(QStringLiteral("Expression incorrecte"));
    const QFontMetrics metrics(dialog.font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52, 6);
    QCOMPARE(metrics.height(), 13);
    // Margins 12 and 13, spacings 15 and 16, a button of 75 x 23; the block
    // 32 high; 119 + 15 + 32 + 2 x 12 wide, 32 + 23 + 16 + 2 x 13 high.
    QCOMPARE(dialog.size(), QSize(190, 97));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.Image->geometry(), QRect(12, 13, 32, 32));
    QCOMPARE(dialog.Image->pixmap().size(), QSize(32, 32));
    QCOMPARE(dialog.Message->geometry(), QRect(59, 13, 119, 13));
    QCOMPARE(dialog.OK->geometry(), QRect(57, 61, 75, 23));
    QCOMPARE(dialog.Message->text(), QStringLiteral("Expression incorrecte"));
    // A screen reader speaks a dialog's labels of three words or more only;
    // the description gives it this one of two.
    QCOMPARE(dialog.accessibleDescription(), QStringLiteral("Expression incorrecte"));
    QCOMPARE(dialog.OK->text(), QStringLiteral("OK"));
    QVERIFY(dialog.OK->isDefault());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Erreur"));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));
    // No window manager: the outer size is the dialog's own.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(dialog.pos(), QPoint(screen.width() / 2 - 95, screen.height() / 2 - 48));
  }

  void LongMessageWrapsInHalfTheScreen() {
    const QString words = QStringLiteral("mot ").repeated(200).trimmed();
    TErrorDialog dialog(words);
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    QVERIFY(dialog.Message->width() <= half);
    QVERIFY(dialog.Message->height() > 3 * QFontMetrics(dialog.font()).height());
    QCOMPARE(dialog.OK->y(), dialog.Layout().topMargin + dialog.Message->height() + dialog.Layout().rowGap);
  }

  void DialogKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("target");  // true: the OK button, false: the dialog
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << true << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << true << true;
    QTest::newRow("Space on OK") << int(Qt::Key_Space) << 0 << true << true;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << false;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << true << false;
    QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << true << false;
    QTest::newRow("Ctrl+Escape on the dialog") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("a letter") << int(Qt::Key_X) << 0 << true << false;
  }
  void DialogKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, target);
    QFETCH(bool, closes);
    TWatcher watcher([&](QWidget* modal) {
      auto* dialog = dynamic_cast<TErrorDialog*>(modal);
      QWidget* receiver = target ? static_cast<QWidget*>(dialog->OK) : dialog;
      QTest::keyClick(receiver, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    ShowErrorDialog(QStringLiteral("Expression incorrecte"));
    QCOMPARE(watcher.closedByAct, closes);
  }

  void DialogCloseBox() {
    TWatcher watcher([](QWidget* modal) { modal->close(); });
    ShowErrorDialog(QStringLiteral("Expression incorrecte"));
    QVERIFY(watcher.closedByAct);
  }

  // While a report is up, no key reaches the edit line and no menu command
  // runs. The keys go to the main window as the window system delivers
  // them, so that Qt's modal blocking applies.
  void ReportsAreModal() {
    int launched = 0;
    App().SetHelpLauncher([&](const QString&, const QStringList&) { return ++launched, true; });
    form_->Edit1->setText(QStringLiteral("12"));
    form_->Edit1->end(false);
    TWatcher watcher([&](QWidget* modal) {
      QTest::keyClick(form_->windowHandle(), Qt::Key_3);
      QTest::keyClick(form_->windowHandle(), Qt::Key_A, Qt::AltModifier);
      QTest::keyClick(modal, Qt::Key_Return);
    });
    ShowErrorDialog(QStringLiteral("Expression incorrecte"));
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
    QCOMPARE(launched, 0);
    // The window that was active is active again.
    QTRY_COMPARE(QApplication::activeWindow(), form_);
    TWatcher box([&](QWidget* modal) {
      QTest::keyClick(form_->windowHandle(), Qt::Key_4);
      QTest::keyClick(modal, Qt::Key_Return);
    });
    App().Guarded([] { throw EZeroDivide(); });
    QCOMPARE(form_->Edit1->text(), QStringLiteral("12"));
    QTRY_COMPARE(QApplication::activeWindow(), form_);
  }

  // Each row: the text in the edit line, the report that comes up, and
  // what survives.
  void FailureTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString dialog = QStringLiteral("dialog");
    const QString box = QStringLiteral("box");
    QTest::newRow("empty") << "" << dialog << "Expression incorrecte";
    QTest::newRow("blanks") << "   " << dialog << "Expression incorrecte";
    QTest::newRow("1+") << "1+" << dialog << "Expression incorrecte";
    QTest::newRow("(1+2") << "(1+2" << dialog << QString::fromUtf8("Mauvaise disposition des parenthèses");
    QTest::newRow("1/0") << "1/0" << box << QString::fromUtf8("Division flottante par zéro.");
    QTest::newRow("-1/0") << "-1/0" << box << QString::fromUtf8("Division flottante par zéro.");
    QTest::newRow("0/0") << "0/0" << box << QString::fromUtf8("Opération flottante incorrecte.");
    QTest::newRow("1E308*10") << "1E308*10" << box << QString::fromUtf8("Débordement flottant.");
    QTest::newRow("1E308*10/10") << "1E308*10/10" << box << QString::fromUtf8("Débordement flottant.");
    QTest::newRow("1E308+1E308") << "1E308+1E308" << box << QString::fromUtf8("Débordement flottant.");
    QTest::newRow("1E400") << "1E400" << box << QString::fromUtf8("Débordement flottant.");
    QTest::newRow("0*1E400") << "0*1E400" << box << QString::fromUtf8("Débordement flottant.");
    QTest::newRow("1E6000-1E6000") << "1E6000-1E6000" << box << QString::fromUtf8("Opération flottante incorrecte.");
    QTest::newRow("1E6000*0") << "1E6000*0" << box << QString::fromUtf8("Opération flottante incorrecte.");
  }
  void FailureTable() {
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QVERIFY(!Enter(QStringLiteral("7")).has_value());
    const QStringList before = Transcript();
    const std::optional<TSeen> seen = Enter(text, 0, 1);
    QVERIFY(seen.has_value());
    QCOMPARE(seen->kind, kind);
    QCOMPARE(seen->title, kind == "dialog" ? QStringLiteral("Erreur") : QStringLiteral("Tessolo"));
    QCOMPARE(seen->text, message);
    // Nothing stored, no line appended.
    QCOMPARE(Transcript(), before);
    QCOMPARE(calculator_->EntryCount(), 1);
    QCOMPARE(calculator_->Variables()['Z'], 7.0);
    QCOMPARE(form_->Edit1->text(), text);
    if (kind == "dialog") {
      // Ready to be corrected: the whole text selected.
      QCOMPARE(form_->Edit1->selectedText(), text);
    } else {
      // The text and its selection as before Enter.
      QCOMPARE(form_->Edit1->selectedText(), text.left(1));
    }
    // "2+3" gives 5 as if nothing had happened, in the slot the failed
    // calculation would have taken.
    QVERIFY(!Enter(QStringLiteral("2+3")).has_value());
    QCOMPARE(Transcript().mid(before.size()), (QStringList{"", "Q = 2+3", "Q = 5"}));
  }

  void UnderflowAndInexactAreCalculated() {
    for (const char* text : {"1/1E300/1E300", "(1E-308)/1E308", "1/3", "1E6000+1"}) {
      QVERIFY2(!Enter(QString::fromLatin1(text)).has_value(), text);
    }
    QCOMPARE(Transcript().mid(1, 1), QStringList{"P = 0"});
    QCOMPARE(Transcript().last(), QStringLiteral("S = INF"));
  }

  void LineOverTheFormatLimit() {
    QVERIFY(!Enter(QStringLiteral("1") + QString(4091, ' ')).has_value());
    QCOMPARE(Transcript().first().size(), 4096);
    const QString tooLong = QStringLiteral("2") + QString(4092, ' ');
    const std::optional<TSeen> seen = Enter(tooLong, 0, 1);
    QVERIFY(seen.has_value());
    QCOMPARE(seen->title, QStringLiteral("Tessolo"));
    QCOMPARE(seen->text, QString::fromUtf8("Résultat de Format supérieur à 4096 caractères."));
    // The value, the ring position, the recall text and the separator stay.
    QCOMPARE(Transcript().size(), 3);
    QCOMPARE(Transcript().last(), QString());
    QCOMPARE(calculator_->Variables()['Q'], 2.0);
    QCOMPARE(calculator_->RecallIndex(), 2);
    QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("2"));
    QVERIFY(!Enter(QStringLiteral("q+1")).has_value());
    QCOMPARE(Transcript().mid(2), (QStringList{"", "", "R = Q+1", "R = 3"}));
  }

  void MemoryExhaustionAndOtherFailures_data() {
    QTest::addColumn<TThrower>("thrower");
    QTest::addColumn<QString>("message");
    QTest::newRow("std::bad_alloc") << TThrower([] { throw std::bad_alloc(); }) << QString::fromUtf8("Plus de mémoire.");
    QTest::newRow("EOutOfResources") << TThrower([] { throw EOutOfResources(); })
                                     << QStringLiteral("Ne peut ins\u00E9rer une ligne.");
    QTest::newRow("message ending in a period") << TThrower([] { throw Exception("Fin."); }) << QStringLiteral("Fin..");
  }
  void MemoryExhaustionAndOtherFailures() {
    QFETCH(TThrower, thrower);
    QFETCH(QString, message);
    TWatcher watcher(PressReturn);
    App().Guarded(thrower);
    QVERIFY(watcher.seen.has_value());
    QCOMPARE(watcher.seen->title, QStringLiteral("Tessolo"));
    QCOMPARE(watcher.seen->text, message);
  }

  // The box shows its text as it stands, never as markup.
  void BoxTextIsPlain() {
    TWatcher watcher([](QWidget* modal) {
      QCOMPARE(static_cast<QMessageBox*>(modal)->textFormat(), Qt::PlainText);
      QTest::keyClick(modal, Qt::Key_Return);
    });
    App().Guarded([] { throw Exception("<b>%s%n</b>"); });
    QCOMPARE(watcher.seen->text, QStringLiteral("<b>%s%n</b>."));
  }

  // The box's stop icon is the dialog's, drawn for the screen's pixel
  // ratio, not the style's 32-pixel image scaled up.
  void BoxIconDrawnForThePixelRatio() {
    TWatcher watcher([](QWidget* modal) {
      const QPixmap icon = static_cast<QMessageBox*>(modal)->iconPixmap();
      QCOMPARE(icon.devicePixelRatio(), modal->devicePixelRatioF());
      QCOMPARE(icon.deviceIndependentSize(), QSizeF(32, 32));
      QCOMPARE(icon.toImage(), StopIcon(modal->devicePixelRatioF()).toImage());
      QTest::keyClick(modal, Qt::Key_Return);
    });
    App().Guarded([] { throw Exception("Fin"); });
    QVERIFY(watcher.seen.has_value());
  }

  // Both reports show the program's icon and draw in the form's font, with
  // a plain OK button (no check-mark icon).
  void ReportsLookAlike() {
    const QFont formFont = form_->font();
    const auto look = [&](QWidget* modal) {
      QCOMPARE(modal->font(), formFont);
      for (const QLabel* label : modal->findChildren<QLabel*>()) QCOMPARE(label->font(), formFont);
      const QList<QPushButton*> buttons = modal->findChildren<QPushButton*>();
      QCOMPARE(buttons.size(), 1);
      QCOMPARE(buttons.first()->text(), QStringLiteral("OK"));
      QVERIFY(buttons.first()->icon().isNull());
      QCOMPARE(buttons.first()->font(), formFont);
      QCOMPARE(modal->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
      QTest::keyClick(modal, Qt::Key_Return);
    };
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(form_->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    TWatcher dialog(look);
    ShowErrorDialog(QStringLiteral("Expression incorrecte"));
    QVERIFY(dialog.closedByAct);
    TWatcher box(look);
    App().Guarded([] { throw EZeroDivide(); });
    QVERIFY(box.closedByAct);
  }

  // A screen reader hears each report's message once: both are alerts
  // named by their titles, the dialog giving its message as its
  // description, shown as a paragraph (not also as a label), the box as a
  // label that takes no focus (one that the mouse can select would take it,
  // and go unspoken).
  void ReportsReachAScreenReaderAsAlerts() {
    struct THeard {
      QString name;
      QString description;
      QStringList labels;      // texts of labels that take no focus
      QStringList paragraphs;  // texts of paragraphs
    };
    const auto hear = [](THeard& heard) {
      return [&heard](QWidget* modal) {
        QAccessibleInterface* report = QAccessible::queryAccessibleInterface(modal);
        QCOMPARE(report->role(), QAccessible::AlertMessage);
        heard.name = report->text(QAccessible::Name);
        heard.description = report->text(QAccessible::Description);
        for (int i = 0; i < report->childCount(); ++i) {
          QAccessibleInterface* child = report->child(i);
          const QString text = child->text(QAccessible::Name);
          if (child->role() == QAccessible::StaticText && !text.isEmpty() && !child->state().focusable) {
            heard.labels << text;
          }
          if (child->role() == QAccessible::Paragraph) heard.paragraphs << text;
        }
        QTest::keyClick(modal, Qt::Key_Return);
      };
    };
    THeard dialog;
    TWatcher dialogWatcher(hear(dialog));
    ShowErrorDialog(QStringLiteral("Expression incorrecte"));
    QCOMPARE(dialog.name, QStringLiteral("Erreur"));
    QCOMPARE(dialog.description, QStringLiteral("Expression incorrecte"));
    QCOMPARE(dialog.labels, QStringList());
    QCOMPARE(dialog.paragraphs, QStringList{"Expression incorrecte"});
    THeard box;
    TWatcher boxWatcher(hear(box));
    App().Guarded([] { throw EZeroDivide(); });
    QCOMPARE(box.name, QStringLiteral("Tessolo"));
    QCOMPARE(box.description, QString());
    QCOMPARE(box.labels, QStringList{QString::fromUtf8("Division flottante par zéro.")});
    QCOMPARE(box.paragraphs, QStringList());
  }

  // A failure in any event while the loop runs, not only in the five
  // handlers (painting, the list's keys, the clipboard), is reported, and
  // the loop goes on.
  void FailureInAnyEventIsReported() {
    struct TThrower : QObject {
      bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw Exception("Panne");
        return QObject::event(event);
      }
    } thrower;
    TWatcher watcher(PressReturn);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_VERIFY(watcher.seen.has_value());
    QCOMPARE(watcher.seen->title, QStringLiteral("Tessolo"));
    QCOMPARE(watcher.seen->text, QStringLiteral("Panne."));
    // A paint that fails, within the window.
    struct TUnpaintable : QWidget {
      using QWidget::QWidget;
      void paintEvent(QPaintEvent*) override { throw std::bad_alloc(); }
    };
    auto* unpaintable = new TUnpaintable(form_->centralWidget());
    TWatcher paint(PressReturn);
    unpaintable->show();
    unpaintable->repaint();
    QVERIFY(paint.seen.has_value());
    QCOMPARE(paint.seen->text, QString::fromUtf8("Plus de mémoire."));
    delete unpaintable;
    QVERIFY(!Enter(QStringLiteral("2+3")).has_value());
    QCOMPARE(Transcript().last(), QStringLiteral("P = 5"));
  }

  void AideWithoutTheHelpFileShowsNothingOfItsOwn() {
    QStringList call;
    App().SetHelpLauncher([&](const QString& program, const QStringList& arguments) {
      call = QStringList{program} + arguments;
      return false;  // the viewer could not start
    });
    App().SetHelpFile(QStringLiteral("Absent.hlp"));
    TWatcher watcher;
    QTest::keyClick(form_, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(50);
    // The viewer was asked for the file, and its failure to start shows
    // nothing.
    QCOMPARE(call.mid(1), (QStringList{"Absent.hlp", "1"}));
    QVERIFY(!watcher.seen.has_value());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }
};

TESSOLO_QTEST_MAIN(ErrorReportingTest)
#include "error_reporting_test.moc"
