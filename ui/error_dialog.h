// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The error dialog for a malformed expression: "Erreur", the stop icon
// (stop_icon.h), the message as carried and one "OK" button, laid out from the
// dialog font (see error_dialog_layout.h).
#pragma once

#include <QAccessibleInterface>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "error_dialog_layout.h"

namespace tessolo {

// The "OK" button of both reports: plain text, no icon, and no Enter held
// with Shift, Ctrl or Alt.
class TDialogButton : public QPushButton {
 public:
  explicit TDialogButton(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Shown to the assistive technologies as an alert, as the failure
// handler's message box is, its message as its description.
class TErrorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TErrorDialog(const QString& message);

  QLabel* Image;
  QLabel* Message;
  TDialogButton* OK;
  const TErrorDialogLayout& Layout() const noexcept { return layout_; }

 private:
  // Centred on the screen by the outer size: by the frame's margins too,
  // once a window manager has framed the dialog.
  void Centre(const QMargins& frame);

  TErrorDialogLayout layout_;
};

// The accessible interfaces of the dialog and of its message.
QAccessibleInterface* ErrorDialogAccessible(const QString& className, QObject* object);

}  // namespace tessolo
