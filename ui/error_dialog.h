// The error dialog for a malformed expression: "Erreur", the style's error
// icon, the message as carried and one "OK" button, laid out from the
// dialog font (see error_dialog_layout.h).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "error_dialog_layout.h"

namespace tessolo {

// A push button that does not take Enter held with Shift, Ctrl or Alt.
class TDialogButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TErrorDialog : public QDialog {
 public:
  explicit TErrorDialog(const QString& message);

  QLabel* Image;
  QLabel* Message;
  TDialogButton* OK;
  const TErrorDialogLayout& Layout() const noexcept { return layout_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void Centre();

  TErrorDialogLayout layout_;
};

}  // namespace tessolo
