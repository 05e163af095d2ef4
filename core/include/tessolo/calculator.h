// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One calculation from the text of the edit line to the stored result and
// the transcript, the ring of the last ten results ("P" to "Y", the latest
// also under "Z") and the recall of the last ten expressions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tessolo/evaluator.h"
#include "tessolo/expression_text.h"
#include "tessolo/line_format.h"

namespace tessolo {

// What a calculation needs of the window. Texts are Windows-1252.
class TCalculatorWindow {
 public:
  virtual ~TCalculatorWindow() = default;
  // The whole current text of the edit line.
  virtual std::string EditText() const = 0;
  // The number of transcript lines, empty ones included.
  virtual int LineCount() const = 0;
  // Appends a line at the end of the transcript; throws EOutOfResources when
  // the transcript refuses it.
  virtual void AppendLine(std::string_view line) = 0;
  // Scrolls the transcript so that the line with this index, counted from 0,
  // is its top line, or as near to that as its scroll range allows.
  virtual void MakeTopLine(int index) = 0;
  // Shows a malformed expression's message and returns once it is closed.
  virtual void ShowErrorDialog(std::string_view message) = 0;
};

class TCalculator {
 public:
  static constexpr int kSlots = 10;
  // The most of an edit text that a calculation depends on. Only the first
  // 255 characters are evaluated, and a text longer than a whole transcript
  // line makes its expression line fail whatever it holds: a text cut to
  // this length gives the same value, the same lines and the same refusal
  // as the whole text. A front end whose input has no bound of its own may
  // hand over no more than this; recall then gives the cut text, which
  // calculates as the whole one did.
  static constexpr std::size_t kLongestTextThatCounts = kMaxLineLength + 1;
  static_assert(kLongestTextThatCounts > ExpressionText::kMaxLength);

  // Evaluates the edit line's first 255 characters, stores the value in the
  // next ring slot and under "Z", keeps the whole text for recall and
  // appends the transcript lines. A malformed expression is shown through
  // ShowErrorDialog and changes nothing; every other failure passes out:
  // an arithmetic fault before anything is stored, an overlong line
  // (EConvertError) after the value, the text and the separator line.
  void Calculate(TCalculatorWindow& window);

  // The previous expression of the ring, or nothing while no calculation
  // and no RecallNext has moved the recall position.
  std::optional<std::string> RecallPrevious();
  // The next expression of the ring, possibly empty.
  std::string RecallNext();

  // The ring slot written by the latest successful calculation, 1 to 10;
  // 0 before the first.
  std::uint16_t EntryCount() const noexcept { return entryCount_; }
  // The slot that recall showed last, 1 to 10; 0 at start.
  std::uint16_t RecallIndex() const noexcept { return recallIndex_; }
  // The text kept in slot 1 to 10, exactly as typed.
  const std::string& Expression(int slot) const { return expressions_[slot - 1]; }
  const TVariables& Variables() const noexcept { return variables_; }

  // The decimal separator of the value lines, "." until SetDecimalMark
  // changes it. Lines already appended keep the mark they were written with.
  char DecimalMark() const noexcept { return decimalMark_; }
  void SetDecimalMark(char mark) noexcept { decimalMark_ = mark; }

  // The ring letter of a slot: "P" for 1 to "Y" for 10.
  static char RingLetter(int slot) noexcept { return static_cast<char>('O' + slot); }

 private:
  std::uint16_t entryCount_ = 0;
  std::uint16_t recallIndex_ = 0;
  std::array<std::string, kSlots> expressions_;
  TVariables variables_;
  char decimalMark_ = '.';
};

// "a" to "z" become "A" to "Z"; every other character is left as it is.
std::string UpperCase(std::string_view text);

}  // namespace tessolo
