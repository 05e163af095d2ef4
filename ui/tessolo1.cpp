#include "tessolo1.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

#include "application.h"
#include "error_reporting.h"
#include "text_conversion.h"

// The icon lives in the library's resources, which a program linking the
// library statically must register itself.
static void RegisterResources() { Q_INIT_RESOURCE(tessolo); }

namespace tessolo {

TTessolo* Tessolo = nullptr;

namespace {

// Place and outer size of the window, frame, title bar and menu bar included.
constexpr QPoint kPlace(194, 223);
constexpr QSize kOuterSize(509, 310);

}  // namespace

TTessolo::TTessolo(TCalculator& calculator) : calculator_(calculator) {
  Tessolo = this;
  setWindowTitle(QStringLiteral("Tessolo"));
  setFont(DefaultFont());

  // The measures of the form hold at a text height of 13 pixels; the
  // components follow the font's own.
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
  Edit1->OnKeyDown = [this](QObject* sender, std::uint16_t& key, Qt::KeyboardModifiers shift) {
    Edit1KeyDown(sender, key, shift);
  };
  Edit1->OnKeyPress = [this](QObject* sender, char& key) { Edit1KeyPress(sender, key); };

  layout->addWidget(Panel1);
  layout->addWidget(ListBox1, 1);
  setCentralWidget(client);
  QWidget::setTabOrder(ListBox1, Edit1);

  // The two commands stand on the menu bar itself, without a drop-down.
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  Quitter = MainMenu1->addAction(QStringLiteral("&Quitter"));
  Quitter->setObjectName(QStringLiteral("Quitter"));
  Aide = MainMenu1->addAction(QStringLiteral("&Aide"));
  Aide->setObjectName(QStringLiteral("Aide"));
  connect(Quitter, &QAction::triggered, this, [this] {
    Application->Guarded([this] { QuitterClick(Quitter); });
  });
  connect(Aide, &QAction::triggered, this, [this] { Application->Guarded([this] { AideClick(Aide); }); });

  RegisterResources();
  setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
  move(kPlace);
  resize(kOuterSize);
}

void TTessolo::Edit1KeyDown(QObject* /*Sender*/, std::uint16_t& Key, Qt::KeyboardModifiers /*Shift*/) {
  switch (Key) {
    case 13:  // Enter
      calculator_.Calculate(*this);
      Key = 0;
      // The edit line's undo history starts again from the calculated
      // text; kept whole, it grew with every key for the life of the
      // program.
      Edit1->setText(Edit1->text());
      Edit1->selectAll();
      break;
    case 38:  // Up
      if (const std::optional<std::string> text = calculator_.RecallPrevious()) {
        PutIntoEdit1(*text);
        Key = 0;
        Edit1->selectAll();
      }
      break;
    case 40:  // Down
      PutIntoEdit1(calculator_.RecallNext());
      Key = 0;
      Edit1->selectAll();
      break;
    default: break;
  }
}

void TTessolo::Edit1KeyPress(QObject* /*Sender*/, char& Key) {
  if (Key == '\r') Key = '\0';
}

void TTessolo::FormActivate(QObject* /*Sender*/) { Edit1->setFocus(Qt::OtherFocusReason); }

void TTessolo::QuitterClick(QObject* /*Sender*/) { Application->Terminate(); }

void TTessolo::AideClick(QObject* /*Sender*/) { Application->HelpContext(1); }

std::string TTessolo::EditText() const { return ToWindows1252(Edit1->text()); }

int TTessolo::LineCount() const { return ListBox1->Items().Count(); }

void TTessolo::AppendLine(std::string_view line) { ListBox1->Items().Add(line); }

void TTessolo::MakeTopLine(int index) { ListBox1->SetTopIndex(index); }

void TTessolo::ShowErrorDialog(std::string_view message) {
  tessolo::ShowErrorDialog(FromWindows1252(message));
}

void TTessolo::PutIntoEdit1(const std::string& text) { Edit1->setText(FromWindows1252(text)); }

bool TTessolo::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !activated_) {
    activated_ = true;
    const bool handled = QMainWindow::event(event);
    Application->Guarded([this] { FormActivate(this); });
    return handled;
  }
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      if (!placed_) QTimer::singleShot(0, this, [this] { PlaceWindow(); });
      break;
    default: break;
  }
  return QMainWindow::event(event);
}

// The place and size name the outer window; the frame that a window
// manager adds is known only once it has framed the window, some moves and
// resizes after the window was shown. Without a frame there is nothing to do.
void TTessolo::PlaceWindow() {
  const QWindow* window = windowHandle();
  if (placed_ || window == nullptr || !isVisible()) return;
  const QMargins frame = window->frameMargins();
  if (frame.isNull()) return;
  placed_ = true;
  resize(kOuterSize.shrunkBy(frame));
  move(kPlace);
}

}  // namespace tessolo
