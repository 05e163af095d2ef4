// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The viewer's window on the offscreen platform: what it shows, how it
// closes, the links between topics, the keys that read it, and the
// resources that a help file never has loaded.
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <memory>


#include "help_file.h"
#include "help_request.h"
#include "help_window.h"
#include "tessolo/qt_support.h"
#include "test_files.h"

using namespace tessolo::help;
using tessolo::help::test::HelpDocument;
using tessolo::help::test::Topic;
using tessolo::help::test::WriteFile;

namespace {

std::shared_ptr<const THelpFile> ShippedFile() {
  QFile file(QStringLiteral(TESSOLO_SHIPPED_HELP_FILE));
  if (!file.open(QIODevice::ReadOnly)) qFatal("The shipped help file cannot be read");
  return std::make_shared<const THelpFile>(THelpFile::Parse(file.readAll(), QStringLiteral("Tessolo.hlp")));
}

THelpBrowser* TextOf(THelpWindow& window) { return window.findChild<THelpBrowser*>(QStringLiteral("text")); }
// The title: the text's first line.
QString TitleOf(THelpWindow& window) { return TextOf(window)->document()->firstBlock().text(); }

// Pixels of pure red, the colour of every image and style sheet that the
// fixtures offer: any of them shows if it is loaded.
int RedPixels(QWidget& widget) {
  const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qRed(pixel) >= 240 && qGreen(pixel) <= 16 && qBlue(pixel) <= 16) ++count;
    }
  }
  return count;
}

// Whether the document holds an image or a link target anywhere.
bool HasImageOrLink(const QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextCharFormat format = fragment.fragment().charFormat();
      if (format.isImageFormat() || !format.anchorHref().isEmpty()) return true;
    }
  }
  return false;
}

// Clicks the first character of a text shown in the browser.
bool ClickText(QTextBrowser& browser, const QString& text) {
  const QTextCursor found = browser.document()->find(text);
  if (found.isNull()) return false;
  QTextCursor inside(browser.document());
  inside.setPosition(found.selectionStart() + 1);
  const QPoint point = browser.cursorRect(inside).center() - QPoint(2, 0);
  QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, point);
  return true;
}

// A folder with a red image and a red style sheet, named by the fixtures
// under the placeholder DIR.
class RedResources {
 public:
  RedResources() {
    QImage red(120, 120, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ok_ = red.save(dir_.filePath(QStringLiteral("red.png"))) &&
          WriteFile(dir_.filePath(QStringLiteral("red.css")),
                    "body { background-color: #ff0000 } p { background-color: #ff0000; color: #ff0000 }");
  }
  bool Ok() const { return ok_ && dir_.isValid(); }
  QString Path() const { return dir_.path(); }
  QString Fill(QString text) const { return text.replace(QStringLiteral("DIR"), dir_.path()); }

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private:
  QString startDir_;

 private slots:
  void init() { startDir_ = QDir::currentPath(); }
  void cleanup() { QDir::setCurrent(startDir_); }

  void ShowsTheShippedTopic() {
    THelpWindow window(TopicPage(ShippedFile(), 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Aide de Tessolo"));
    QCOMPARE(TitleOf(window), QStringLiteral("Calculer avec Tessolo"));
    QVERIFY(TextOf(window)->toPlainText().startsWith(TitleOf(window) + u'\n'));
    QVERIFY(TextOf(window)->isReadOnly());
  }

  void Closes_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("close button") << true;
    QTest::newRow("Escape") << false;
  }
  void Closes() {
    QFETCH(bool, byButton);
    THelpWindow window(TopicPage(ShippedFile(), 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* close = window.findChild<QPushButton*>(QStringLiteral("close"));
    QCOMPARE(close->text(), QStringLiteral("&Fermer"));
    if (byButton) {
      QTest::mouseClick(close, Qt::LeftButton);
    } else {
      QTest::keyClick(TextOf(window), Qt::Key_Escape);
    }
    QVERIFY(!window.isVisible());
  }

  void ShowsItsMessage() {
    THelpWindow window(MessagePage(message::FileNotFound(QStringLiteral("Tessolo.hlp"))));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Aide"));
    QCOMPARE(TitleOf(window), QStringLiteral("Aide indisponible"));
    QCOMPARE(TextOf(window)->toPlainText(),
             QStringLiteral("Aide indisponible\n") + message::FileNotFound(QStringLiteral("Tessolo.hlp")));
  }

  // A help file that names every kind of outside resource: the window shows
  // its text and nothing of them.
  void HelpFileResourcesNotLoaded() {
    RedResources red;
    QVERIFY(red.Ok());
    const QString content = red.Fill(QStringLiteral(
        "<p>Avant</p>"
        "<img src=\"red.png\"/><img src=\"DIR/red.png\"/><img src=\"file://DIR/red.png\" width=\"100\" height=\"100\"/>"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"DIR/red.css\"/>"
        "<style>@import url(DIR/red.css); p { background-color: #ff0000 }</style>"
        "<script>document.write('SCRIPT')</script><script src=\"DIR/red.js\"></script>"
        "<p style=\"background-image: url(DIR/red.png); background-color: #ff0000\">Après</p>"
        "<table background=\"DIR/red.png\" bgcolor=\"#ff0000\"><tr><td bgcolor=\"#ff0000\">cellule</td></tr></table>"
        "<p><a href=\"file://DIR/red.png\">fichier</a> <a href=\"https://example.invalid/\">réseau</a></p>"
        "<object data=\"DIR/red.png\">objet</object><iframe src=\"DIR/red.png\">cadre</iframe>"));
    const QString head = red.Fill(QStringLiteral(
        "<head><title>Ressources</title><link rel=\"stylesheet\" type=\"text/css\" href=\"DIR/red.css\"/>"
        "<style>body { background-color: #ff0000 }</style><script>x()</script></head>"));
    QByteArray file = HelpDocument(Topic(1, QStringLiteral("Ressources"), content));
    file.replace("<html>\n", ("<html>\n" + head).toUtf8());
    QVERIFY(WriteFile(QDir(red.Path()).filePath(QStringLiteral("Tessolo.hlp")), file));
    // Relative names would resolve against the current folder.
    QVERIFY(QDir::setCurrent(red.Path()));

    const auto read = std::make_shared<const THelpFile>(
        THelpFile::Load(QDir(red.Path()).filePath(QStringLiteral("Tessolo.hlp")), QStringLiteral("Tessolo.hlp")));
    THelpWindow window(TopicPage(read, 1));
    QVERIFY2(window.Page().isTopic, qPrintable(window.Page().message));
    window.resize(500, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QString text = TextOf(window)->toPlainText();
    for (const char* shown : {"Avant", "Après", "cellule", "fichier", "réseau"}) {
      QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    }
    for (const char* hidden : {"SCRIPT", "document.write", "objet", "cadre", "x()"}) {
      QVERIFY2(!text.contains(QString::fromUtf8(hidden)), hidden);
    }
    QVERIFY(!window.Page().body.contains(QStringLiteral("red.")));
    QVERIFY(!HasImageOrLink(*TextOf(window)->document()));
    QCOMPARE(RedPixels(window), 0);
  }

  // Qt's own texts in the window are French: the text's context menu.
  void QtTextsInFrench() {
    QVERIFY2(tessolo::qtsupport::InstallFrenchQtTexts(*QCoreApplication::instance()),
             "Qt's French translation (qt6-translations-l10n)");
    THelpWindow window(TopicPage(ShippedFile(), 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    THelpBrowser& text = *TextOf(window);
    text.selectAll();
    const std::unique_ptr<QMenu> menu(text.createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions()) {
      // Without its shortcut, which follows a tab.
      if (!action->isSeparator()) entries << action->text().remove(u'&').section(u'\t', 0, 0);
    }
    QVERIFY2(entries.contains(QStringLiteral("Copier")), qPrintable(entries.join(u'|')));
    QVERIFY2(entries.contains(QStringLiteral("Tout sélectionner")), qPrintable(entries.join(u'|')));
  }

  // The program's icon on the viewer's window.
  void ProgramIcon() {
    THelpWindow window(MessagePage(QStringLiteral("m")));
    const QIcon icon = window.windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage image = icon.pixmap(32, 32).toImage();
    QImage shipped(QStringLiteral(TESSOLO_ICON_32));
    // Premultiplied: transparent pixels compare equal whatever colour they hold.
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }

  // A topic opens at the start of its title, the caret there and its
  // first line in view; so does every topic shown after it, wherever the
  // reader had gone.
  void OpensAtTheTop() {
    THelpWindow window(TopicPage(ShippedFile(), 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    THelpBrowser& text = *TextOf(window);
    QScrollBar& scroll = *text.verticalScrollBar();
    QVERIFY(scroll.maximum() > 0);
    QCOMPARE(scroll.value(), 0);
    QCOMPARE(text.textCursor().position(), 0);
    QTest::keyClick(&text, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(scroll.value() > 0);
    const QString longText = QStringLiteral("<p>ligne</p>").repeated(200);
    window.Present(TopicPage(std::make_shared<const THelpFile>(THelpFile::Parse(
                                 HelpDocument(Topic(2, QStringLiteral("Second"), longText)), QStringLiteral("x.hlp"))),
                             2));
    QCOMPARE(TitleOf(window), QStringLiteral("Second"));
    QCOMPARE(text.textCursor().position(), 0);
    QCOMPARE(scroll.value(), 0);
  }

  // Asked again for the topic it shows, the window shows it from its
  // start; so it does another topic, or a message.
  void TopicShownAgain() {
    const auto file = ShippedFile();
    THelpWindow window(TopicPage(file, 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    THelpBrowser& text = *TextOf(window);
    text.moveCursor(QTextCursor::End);
    window.Present(TopicPage(file, 1));
    QCOMPARE(text.textCursor().position(), 0);
    window.Present(TopicPage(file, 99));
    QCOMPARE(TitleOf(window), QStringLiteral("Aide indisponible"));
    window.Present(TopicPage(file, 1));
    QCOMPARE(TitleOf(window), TopicPage(file, 1).title);
  }

  // The text has the keyboard and a caret: Down and Up move it a line,
  // Ctrl+End and Ctrl+Home to the last line and the first, Tab and Shift+Tab from link to
  // link, selecting each, and Enter follows the one selected.
  void ReadByKeyboard() {
    const QString first = QStringLiteral(
        "<p>un</p><p>deux <a href=\"#context-2\">suite</a></p><p><a href=\"#context-3\">autre</a> trois</p>");
    const auto file = std::make_shared<const THelpFile>(THelpFile::Parse(
        HelpDocument(Topic(1, QStringLiteral("Premier"), first) + Topic(2, QStringLiteral("Second"), {}) +
                     Topic(3, QStringLiteral("Troisième"), {})),
        QStringLiteral("x.hlp")));
    THelpWindow window(TopicPage(file, 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    THelpBrowser& text = *TextOf(window);
    QCOMPARE(QApplication::focusWidget(), &text);
    QVERIFY(text.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    const auto line = [&] { return text.textCursor().block().text(); };
    QCOMPARE(line(), QStringLiteral("Premier"));
    QTest::keyClick(&text, Qt::Key_Down);
    QCOMPARE(line(), QStringLiteral("un"));
    QTest::keyClick(&text, Qt::Key_Down);
    QCOMPARE(line(), QStringLiteral("deux suite"));
    QTest::keyClick(&text, Qt::Key_Up);
    QCOMPARE(line(), QStringLiteral("un"));
    // The start of the last line, which a screen reader then says.
    QTest::keyClick(&text, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(line(), QStringLiteral("autre trois"));
    QCOMPARE(text.textCursor().positionInBlock(), 0);
    QTest::keyClick(&text, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(text.textCursor().position(), 0);
    QTest::keyClick(&text, Qt::Key_Tab);
    QCOMPARE(text.textCursor().selectedText(), QStringLiteral("suite"));
    QTest::keyClick(&text, Qt::Key_Tab);
    QCOMPARE(text.textCursor().selectedText(), QStringLiteral("autre"));
    QTest::keyClick(&text, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(text.textCursor().selectedText(), QStringLiteral("suite"));
    QTest::keyClick(&text, Qt::Key_Return);
    QCOMPARE(TitleOf(window), QStringLiteral("Second"));
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::focusWidget(), &text);
  }

  void LinksBetweenTopics() {
    const QString first = QStringLiteral(
        "<p><a href=\"#context-2\">suite</a></p><p><a href=\"#context-9\">absente</a></p>"
        "<p><a href=\"https://example.invalid/\">dehors</a></p>");
    auto file = std::make_shared<const THelpFile>(THelpFile::Parse(
        HelpDocument(Topic(1, QStringLiteral("Premier"), first) +
                     Topic(2, QStringLiteral("Second"), QStringLiteral("<p><a href=\"#context-1\">retour</a></p>"))),
        QStringLiteral("x.hlp")));
    THelpWindow window(TopicPage(file, 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    THelpBrowser& text = *TextOf(window);
    QSignalSpy clicked(&text, &QTextBrowser::anchorClicked);

    // A link that lost its target is only text.
    QVERIFY(ClickText(text, QStringLiteral("dehors")));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(TitleOf(window), QStringLiteral("Premier"));

    QVERIFY(ClickText(text, QStringLiteral("suite")));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(TitleOf(window), QStringLiteral("Second"));
    QVERIFY(ClickText(text, QStringLiteral("retour")));
    QCOMPARE(TitleOf(window), QStringLiteral("Premier"));

    QVERIFY(ClickText(text, QStringLiteral("absente")));
    QCOMPARE(TitleOf(window), QStringLiteral("Aide indisponible"));
    QCOMPARE(text.toPlainText(), QStringLiteral("Aide indisponible\n") + message::NoTopic(QStringLiteral("x.hlp"), 9));
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
