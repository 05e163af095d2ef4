// The components of the form, over Qt: the list of transcript lines, the
// panel and the edit line with its key-down and key-press events.
#pragma once

#include <QFont>
#include <QFrame>
#include <QLineEdit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "list_box.h"

namespace tessolo {

// A panel with a raised edge one pixel wide.
class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);
};

// A single-line edit box. Each key runs OnKeyDown with its virtual-key code
// (13 Enter, 38 Up, 40 Down, ...), then OnKeyPress with each character it
// produces; a handler that sets the key to 0 consumes it, and the edit box
// then does not see it. A failure in a handler is reported and consumes the
// key. Tab and Shift+Tab move the focus and reach neither handler. The
// selection is shown only while the edit box has the focus. A text pasted
// or dropped into it is taken up to its first line break.
class TEdit : public QLineEdit {
 public:
  using KeyDownHandler = std::function<void(QObject* Sender, std::uint16_t& Key, Qt::KeyboardModifiers Shift)>;
  using KeyPressHandler = std::function<void(QObject* Sender, char& Key)>;

  explicit TEdit(QWidget* parent);

  KeyDownHandler OnKeyDown;
  KeyPressHandler OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// The font of the program's windows: the closest match of an 8-point sans
// serif, 11 pixels at 96 pixels per inch, scaled by the screen's resolution.
QFont DefaultFont();

// The virtual-key code of a key: never 0, 0xFF for keys without one.
std::uint16_t VirtualKeyCode(int qtKey) noexcept;

}  // namespace tessolo
