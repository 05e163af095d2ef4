// The edit line: a single-line edit box whose selection shows only while it
// has the focus, and which takes a pasted text up to its first line break.
#pragma once

#include <QLineEdit>

namespace tessolo {

class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace tessolo
