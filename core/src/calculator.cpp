// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/calculator.h"

#include "tessolo/expression_text.h"
#include "tessolo/failures.h"
#include "tessolo/line_format.h"

namespace tessolo {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void TCalculator::Calculate(TCalculatorWindow& window) {
  std::string text = window.EditText();
  double value;
  try {
    value = Evaluate(ExpressionText(text), variables_);
  } catch (const EExpressionIncorrecte& failure) {
    window.ShowErrorDialog(failure.Message());
    return;
  }
  // The order below decides what survives an overlong line: the value, the
  // recall text and the separator line are in place before it fails.
  if (++entryCount_ > kSlots) entryCount_ = 1;
  recallIndex_ = entryCount_;
  const char letter = RingLetter(entryCount_);
  variables_[letter] = value;
  variables_['Z'] = value;
  // The ring takes the text itself, not a copy: a long line is held once.
  const std::string& kept = expressions_[entryCount_ - 1] = std::move(text);
  // A text longer than a whole line makes FormatLine fail whatever its case,
  // before it builds anything: it is not upper-cased for nothing.
  const bool fits = kept.size() <= kMaxLineLength;
  const std::string upper = fits ? UpperCase(kept) : std::string();
  if (window.LineCount() > 0) window.AppendLine("");
  window.AppendLine(FormatLine("%s = %s", {letter, fits ? std::string_view(upper) : kept}, decimalMark_));
  window.AppendLine(FormatLine("%s = %g", {letter, value}, decimalMark_));
  window.MakeTopLine(window.LineCount() - 1);
}

std::optional<std::string> TCalculator::RecallPrevious() {
  if (recallIndex_ == 0) return std::nullopt;
  if (--recallIndex_ == 0) recallIndex_ = kSlots;
  return expressions_[recallIndex_ - 1];
}

std::string TCalculator::RecallNext() {
  if (++recallIndex_ > kSlots) recallIndex_ = 1;
  return expressions_[recallIndex_ - 1];
}

}  // namespace tessolo
