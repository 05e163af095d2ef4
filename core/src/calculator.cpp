#include "tessolo/calculator.h"

#include "tessolo/expression_text.h"
#include "tessolo/failures.h"
#include "tessolo/number_text.h"

namespace tessolo {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void TCalculator::Calculate(TCalculatorWindow& window) {
  const std::string text = window.EditText();
  double value;
  try {
    value = Evaluate(ExpressionText(text), Variables_);
  } catch (const EExpressionIncorrecte& failure) {
    window.ShowErrorDialog(failure.Message());
    return;
  }
  // The order below decides what survives an overlong line: the value, the
  // recall text and the separator line are in place before it fails.
  if (++EntryCount_ > kSlots) EntryCount_ = 1;
  RecallIndex_ = EntryCount_;
  const char letter = RingLetter(EntryCount_);
  Variables_[letter] = value;
  Variables_['Z'] = value;
  Expressions_[EntryCount_ - 1] = text;
  const std::string upper = UpperCase(text);
  if (window.LineCount() > 0) window.AppendLine("");
  window.AppendLine(FormatLine("%s = %s", {letter, upper}));
  window.AppendLine(FormatLine("%s = %g", {letter, value}));
  window.MakeTopLine(window.LineCount() - 1);
}

std::optional<std::string> TCalculator::RecallPrevious() {
  if (RecallIndex_ == 0) return std::nullopt;
  if (--RecallIndex_ == 0) RecallIndex_ = kSlots;
  return Expressions_[RecallIndex_ - 1];
}

std::string TCalculator::RecallNext() {
  if (++RecallIndex_ > kSlots) RecallIndex_ = 1;
  return Expressions_[RecallIndex_ - 1];
}

}  // namespace tessolo
