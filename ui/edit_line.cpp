// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "edit_line.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QValidator>
#include <algorithm>

namespace tessolo {

namespace {

// A single-line edit takes a text with line breaks only up to its first
// one: a pasted or dropped text is cut there.
class TFirstLineOnly : public QValidator {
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

// Takes the assistive technologies' events and passes none on.
void Unheard(QAccessibleEvent* /*event*/) {}

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // No limit of the window's own: the edit control's largest length, Qt's
  // 32767 characters, applies. Beyond it every blink of the cursor lays out
  // and draws the whole line again, which a pasted text of megabytes turns
  // into minutes of a busy processor; an expression line of 4096
  // characters, the most that the transcript takes, fits well within it.
  setValidator(new TFirstLineOnly(this));
}

void TEdit::ForgetUndo() {
  const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(Unheard);
  setText(text());
  QAccessible::installUpdateHandler(previous);
}

// The selection stays while the edit line lacks the focus, but is drawn in
// the colours of plain text.
void TEdit::focusInEvent(QFocusEvent* event) {
  setPalette(QPalette());
  QLineEdit::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  HideSelection();
  QLineEdit::focusOutEvent(event);
}

void TEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange && !hasFocus() && !hidingSelection_) HideSelection();
  QLineEdit::changeEvent(event);
}

void TEdit::HideSelection() {
  hidingSelection_ = true;
  QPalette hidden = parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette(this);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    hidden.setBrush(group, QPalette::Highlight, hidden.brush(group, QPalette::Base));
    hidden.setBrush(group, QPalette::HighlightedText, hidden.brush(group, QPalette::Text));
  }
  setPalette(hidden);
  hidingSelection_ = false;
}

}  // namespace tessolo
