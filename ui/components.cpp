#include "components.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <limits>

#include "application.h"
#include "text_conversion.h"

namespace tessolo {

QFont DefaultFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  font.setPixelSize(static_cast<int>(std::lround(11 * dpi / 96)));
  return font;
}

// TPanel

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

// TEdit

namespace {
// A single-line edit takes a text with line breaks only up to its first
// one: a pasted or dropped text is cut there.
class FirstLineOnly : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const auto found = std::find_if(input.cbegin(), input.cend(), [](QChar c) { return c == '\r' || c == '\n'; });
    if (found == input.cend()) return Acceptable;
    const qsizetype lineBreak = found - input.cbegin();
    // The edit line held no line break before, so this one came with the
    // text just inserted, which ends at the cursor.
    const qsizetype end = pos > lineBreak ? pos : input.size();
    input.remove(lineBreak, end - lineBreak);
    pos = static_cast<int>(std::min<qsizetype>(pos, lineBreak));
    return Acceptable;
  }
};
}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  setValidator(new FirstLineOnly(this));
}

std::uint16_t VirtualKeyCode(int qtKey) noexcept {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint16_t>('0' + qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::uint16_t>(0x70 + qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;  // the keypad Enter has the same code
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0xFF;
  }
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  std::uint16_t key = VirtualKeyCode(event->key());
  const bool downConsumed =
      OnKeyDown && (!Application->Guarded([&] { OnKeyDown(this, key, event->modifiers()); }) || key == 0);

  // The characters of the key, each through the key-press handler.
  const QString text = event->text();
  QString kept;
  // One character a code point: a surrogate pair is one character, which
  // Windows-1252 lacks.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const QString c = text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    const std::string single = ToWindows1252(c);
    char character = single[0];
    if (OnKeyPress && !Application->Guarded([&] { OnKeyPress(this, character); })) continue;
    if (character == '\0') continue;
    kept += character == single[0] ? c : FromWindows1252(std::string_view(&character, 1));
  }

  if (!downConsumed && kept == text) {
    QLineEdit::keyPressEvent(event);
  } else if (!downConsumed) {
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), kept,
                      event->isAutoRepeat(), static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&changed);
    event->setAccepted(changed.isAccepted());
  } else {
    // The key is consumed, its characters are not: they are typed as such.
    if (!kept.isEmpty()) {
      QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, kept);
      QLineEdit::keyPressEvent(&typed);
    }
    event->accept();
  }
}

// HideSelection: the selection stays, but shows only while focused.
void TEdit::focusInEvent(QFocusEvent* event) {
  setPalette(QPalette());
  QLineEdit::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  QPalette hidden = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    hidden.setBrush(group, QPalette::Highlight, hidden.brush(group, QPalette::Base));
    hidden.setBrush(group, QPalette::HighlightedText, hidden.brush(group, QPalette::Text));
  }
  setPalette(hidden);
  QLineEdit::focusOutEvent(event);
}

}  // namespace tessolo
