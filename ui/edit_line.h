// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The edit line: a single-line edit box whose selection shows only while it
// has the focus, and which takes a pasted text up to its first line break.
#pragma once

#include <QLineEdit>

namespace tessolo {

class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget* parent);

  // The undo history starts again from the text as it stands, so that it
  // does not grow with every key for the life of the program. The text,
  // put in again, is the same: the assistive technologies are not told of
  // it, which a screen reader would speak as a deleted selection.
  void ForgetUndo();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // A new palette (a theme changed) while the edit line lacks the focus.
  void changeEvent(QEvent* event) override;

 private:
  // Draws the selection in the colours of plain text, from the palette
  // that the edit line inherits.
  void HideSelection();

  bool hidingSelection_ = false;
};

}  // namespace tessolo
