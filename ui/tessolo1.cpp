// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo1.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "application.h"
#include "error_reporting.h"
#include "menu_bar_style.h"
#include "screen_place.h"
#include "tessolo/decimal_mark.h"
#include "tessolo/qt_support.h"
#include "tessolo/text_conversion.h"

namespace tessolo {

namespace {

// Place and outer size of the window, frame, title bar and menu bar included;
// on Wayland, where the compositor places windows, the size of its contents
// (menu bar included), the title bar outside them.
constexpr QPoint kPlace(194, 223);
constexpr QSize kOuterSize(509, 310);
// The layout's measures hold at this text height; the components follow the
// font's own.
constexpr int kDesignTextHeight = 13;

// Tab and Shift+Tab belong to the platform's keyboard navigation, which
// takes them before the edit line's handlers.
bool IsFocusKey(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

}  // namespace

TTessolo::TTessolo(TApplication& application, TCalculator& calculator)
    : application_(application), calculator_(calculator) {
  setWindowTitle(QStringLiteral("Tessolo"));

  const double scale = static_cast<double>(QFontMetrics(font()).height()) / kDesignTextHeight;
  const auto scaled = [scale](int measure) { return static_cast<int>(std::lround(measure * scale)); };

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Created in tab order: the list first, then the panel with the edit line.
  ListBox1 = new TListBox(client);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setAccessibleName(QStringLiteral("Historique des calculs"));
  ListBox1->SetItemHeight(scaled(13));

  Panel1 = new TPanel(client);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(scaled(37));

  Edit1 = new TEdit(Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("Expression"));
  // Outside any layout: a wider window does not widen it, a narrower one
  // cuts it off on the right.
  Edit1->setGeometry(scaled(8), scaled(8), scaled(481), scaled(21));
  Edit1->installEventFilter(this);

  layout->addWidget(Panel1);
  layout->addWidget(ListBox1, 1);
  setCentralWidget(client);
  QWidget::setTabOrder(ListBox1, Edit1);
  announcement_ = new TAnnouncement(this);

  // The two commands stand on the menu bar itself, without a drop-down.
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // Made after the menu bar, the style is destroyed after it.
  auto* menuBarStyle = new TMenuBarStyle;
  menuBarStyle->setParent(this);
  MainMenu1->setStyle(menuBarStyle);
  Quitter = MainMenu1->addAction(QStringLiteral("&Quitter"));
  Quitter->setObjectName(QStringLiteral("Quitter"));
  Aide = MainMenu1->addAction(QStringLiteral("&Aide"));
  Aide->setObjectName(QStringLiteral("Aide"));
  connect(Quitter, &QAction::triggered, this, [this] { application_.Guarded([this] { QuitterClick(Quitter); }); });
  connect(Aide, &QAction::triggered, this, [this] { application_.Guarded([this] { AideClick(Aide); }); });

  // The decimal separator of the value lines follows the settings.
  connect(&application_, &TApplication::SettingsChanged, this,
          [this] { calculator_.SetDecimalMark(ReadDecimalMark()); });

  // The window opens at its place where it stands whole on the screen
  // there, and is moved only as far as it must be otherwise (a small
  // screen, a large scale factor); on Wayland the compositor places it.
  move(ScreenPlace(*this, kPlace, kOuterSize));
  resize(kOuterSize);
  // The place and size name the outer window: once a window manager has
  // framed it, the size is taken again less the frame; on Wayland, once Qt
  // drew its own title bar, the size of the contents is taken again.
  // Without a frame there is nothing to do.
  new qtsupport::TFramePlacement(*this, [this](const QMargins& frame, bool framed) {
    if (!framed) return;
    resize(kOuterSize.shrunkBy(frame));
    move(ScreenPlace(*this, kPlace, kOuterSize));
  });
}

void TTessolo::Edit1KeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/) {
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {  // the keypad's
      const int before = LineCount();
      calculator_.Calculate(*this);
      Key = 0;
      Edit1->ForgetUndo();
      Edit1->selectAll();
      // A calculation ends with its value line.
      if (LineCount() > before) AnnounceLastLine();
      break;
    }
    case Qt::Key_Up:
      if (const std::optional<std::string> text = calculator_.RecallPrevious()) {
        PutIntoEdit1(*text);
        Key = 0;
        Edit1->selectAll();
      }
      break;
    case Qt::Key_Down:
      PutIntoEdit1(calculator_.RecallNext());
      Key = 0;
      Edit1->selectAll();
      break;
    default: break;
  }
}

void TTessolo::Edit1KeyPress(QObject* /*Sender*/, QChar& Key) {
  if (Key == u'\r') Key = QChar();
}

void TTessolo::FormActivate(QObject* /*Sender*/) { Edit1->setFocus(Qt::OtherFocusReason); }

// The quit message is posted: the loop ends once the current event is done.
void TTessolo::QuitterClick(QObject* /*Sender*/) {
  QMetaObject::invokeMethod(&application_, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TTessolo::AideClick(QObject* /*Sender*/) { application_.HelpContext(1); }

std::string TTessolo::EditText() const { return ToWindows1252(Edit1->text()); }

int TTessolo::LineCount() const { return ListBox1->Items().Count(); }

void TTessolo::AppendLine(std::string_view line) { ListBox1->Items().Add(line); }

void TTessolo::MakeTopLine(int index) { ListBox1->SetTopIndex(index); }

void TTessolo::ShowErrorDialog(std::string_view message) { tessolo::ShowErrorDialog(FromWindows1252(message)); }

// A screen reader speaks the text put in, which is then selected; a text
// equal to the one there changes nothing that it could hear, and is
// announced.
void TTessolo::PutIntoEdit1(const std::string& text) {
  const QString recalled = FromWindows1252(text);
  const bool unchanged = recalled == Edit1->text();
  Edit1->setText(recalled);
  if (unchanged) announcement_->Announce(recalled);
}

void TTessolo::AnnounceLastLine() {
  const TStrings& lines = ListBox1->Items();
  announcement_->Announce(FromWindows1252(lines.Line(lines.Count() - 1)));
}

bool TTessolo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) return HandleEditKey(*static_cast<QKeyEvent*>(event));
  return QMainWindow::eventFilter(watched, event);
}

// The key-down handler runs first, then the key-press handler if the key
// types exactly one character. The edit line sees the key only if neither
// consumed it. A handler whose failure was reported consumes the key too.
// The keys that key-down consumes type no character but Enter's carriage
// return, which key-press consumes.
bool TTessolo::HandleEditKey(const QKeyEvent& event) {
  if (IsFocusKey(event)) return false;
  int key = event.key();
  bool consumed = !application_.Guarded([&] { Edit1KeyDown(Edit1, key, event.modifiers()); }) || key == 0;
  if (const QString text = event.text(); text.size() == 1) {
    QChar character = text.front();
    consumed = !application_.Guarded([&] { Edit1KeyPress(Edit1, character); }) || character.isNull() || consumed;
  }
  return consumed;
}

bool TTessolo::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (!activated_) {
        activated_ = true;
        const bool handled = QMainWindow::event(event);
        application_.Guarded([this] { FormActivate(this); });
        return handled;
      }
      break;
    default: break;
  }
  return QMainWindow::event(event);
}

}  // namespace tessolo
