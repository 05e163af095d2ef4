// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A session of one TCalculator on a fake window: the input is a list of
// actions, one a line, told by the line's first character:
//
//   =text    the edit line becomes text, then Enter
//   :text    the edit line becomes text
//   +text    text is appended to the edit line
//   *Ntext   text is appended N times (N: up to 4 digits), for long lines
//   !        Enter
//   ^        Up: RecallPrevious, its text (if any) into the edit line
//   v        Down: RecallNext, its text into the edit line
//   ,c       the decimal mark becomes c, as the window sets it from the locale
//
// Other lines do nothing; the edit line is kept below 10000 characters.
// After each action the state is checked against what the action must do:
// a calculation's outcome is that of Evaluate on the first 255 characters
// with the variables as they stood; a malformed text shows its message and
// changes nothing; a fault passes out and changes nothing; a success stores
// the value under the next ring letter and "Z", keeps the text, sets the
// recall position, appends 2 lines to an empty transcript and 3 otherwise,
// the value line with the decimal mark as it stood, and asks for the last
// line on top; a text of 4093 characters or more passes out EConvertError
// after storing and the separator line alone; a new mark changes nothing
// else.
// The transcript only grows, no line exceeds 4096 characters, "A" to "O"
// stay 0, and the ring and recall positions stay in 0..10, never back at
// 0 once they left it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_window.h"
#include "fuzz_checks.h"
#include "tessolo/calculator.h"
#include "tessolo/failures.h"
#include "tessolo/line_format.h"
#include "tessolo/number_writer.h"

namespace tessolo::fuzz {
namespace {

constexpr std::size_t kLongestEditText = 10000;

struct TSnapshot {
  int entryCount;
  int recallIndex;
  char decimalMark;
  std::array<std::string, TCalculator::kSlots> expressions;
  std::array<std::uint64_t, 26> variables;
  std::size_t lineCount;  // the window can only append: the count tells it all
  std::size_t topLineRequests;
  std::size_t dialogs;

  TSnapshot(const TCalculator& calculator, const testing::TFakeWindow& window)
      : entryCount(calculator.EntryCount()),
        recallIndex(calculator.RecallIndex()),
        decimalMark(calculator.DecimalMark()),
        lineCount(window.lines.size()),
        topLineRequests(window.topLineRequests.size()),
        dialogs(window.dialogs.size()) {
    for (int slot = 1; slot <= TCalculator::kSlots; ++slot) expressions[slot - 1] = calculator.Expression(slot);
    for (char letter = 'A'; letter <= 'Z'; ++letter) variables[letter - 'A'] = Bits(calculator.Variables()[letter]);
  }
  bool operator==(const TSnapshot&) const = default;
};

int NextSlot(int slot) { return slot == TCalculator::kSlots ? 1 : slot + 1; }
int PreviousSlot(int slot) { return slot == 1 ? TCalculator::kSlots : slot - 1; }

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

class TSession {
 public:
  explicit TSession(std::string_view input) : input_(input) {}

  void Type(std::string_view text) { window_.edit.assign(text.substr(0, kLongestEditText)); }
  void Append(std::string_view text, int times) {
    for (int i = 0; i < times && window_.edit.size() < kLongestEditText; ++i) {
      window_.edit.append(text.substr(0, kLongestEditText - window_.edit.size()));
    }
  }

  void Enter() {
    const TSnapshot before(calculator_, window_);
    const std::string text = window_.edit;
    const TOutcome expected = EvaluateChecked(std::string_view(text).substr(0, ExpressionText::kMaxLength),
                                             calculator_.Variables());
    TOutcome::TKind passedOut = TOutcome::kValue;
    bool convertError = false;
    try {
      calculator_.Calculate(window_);
    } catch (const EInvalidOp&) {
      passedOut = TOutcome::kInvalidOp;
    } catch (const EZeroDivide&) {
      passedOut = TOutcome::kZeroDivide;
    } catch (const EOverflow&) {
      passedOut = TOutcome::kOverflow;
    } catch (const EConvertError&) {
      convertError = true;
    } catch (const std::exception& failure) {
      Fail(std::string("Calculate let out a failure of another kind: ") + failure.what(), text);
    }
    CheckFloatState("Calculate", text);
    CheckTranscript(before, text);

    TSnapshot after(calculator_, window_);
    switch (expected.kind) {
      case TOutcome::kMalformed:
        if (passedOut != TOutcome::kValue || convertError) Fail("a malformed text passed a failure out", text);
        if (window_.dialogs.size() != before.dialogs + 1 || window_.dialogs.back() != expected.message) {
          Fail("a malformed text did not show its message " + Quoted(expected.message), text);
        }
        after.dialogs = before.dialogs;
        if (!(after == before)) Fail("a malformed text changed the state", text);
        return;
      case TOutcome::kInvalidOp:
      case TOutcome::kZeroDivide:
      case TOutcome::kOverflow:
        if (passedOut != expected.kind) Fail("Calculate did not pass out " + expected.Describe(), text);
        if (!(after == before)) Fail("a fault changed the state", text);
        return;
      case TOutcome::kValue: break;
    }
    if (passedOut != TOutcome::kValue) Fail("Calculate failed where Evaluate gives " + expected.Describe(), text);
    if (convertError != (text.size() >= 4093)) {
      Fail(convertError ? "EConvertError for an expression line of 4096 characters or less"
                        : "no EConvertError for an expression line over 4096 characters",
           text);
    }

    const int slot = NextSlot(before.entryCount == 0 ? TCalculator::kSlots : before.entryCount);
    const char letter = TCalculator::RingLetter(slot);
    if (after.entryCount != slot) Fail("EntryCount did not move to the next ring slot", text);
    if (after.recallIndex != slot) Fail("RecallIndex is not EntryCount after a calculation", text);
    TSnapshot stored = before;
    stored.entryCount = slot;
    stored.recallIndex = slot;
    stored.expressions[slot - 1] = text;
    stored.variables[letter - 'A'] = Bits(expected.value);
    stored.variables['Z' - 'A'] = Bits(expected.value);
    stored.lineCount = after.lineCount;
    stored.topLineRequests = after.topLineRequests;
    if (!(after == stored)) Fail("the calculation stored more or less than its value and text", text);

    std::vector<std::string> added;
    if (before.lineCount != 0) added.emplace_back();
    if (!convertError) {
      added.push_back(std::string{letter} + " = " + Upper(text));
      added.push_back(std::string{letter} + " = " + GeneralNumberText(expected.value, before.decimalMark));
    }
    if (!std::equal(added.begin(), added.end(),
                    window_.lines.begin() + static_cast<std::ptrdiff_t>(before.lineCount), window_.lines.end())) {
      Fail("the calculation appended other lines than its separator, expression and value", text);
    }
    const std::size_t requests = before.topLineRequests + (convertError ? 0 : 1);
    if (window_.topLineRequests.size() != requests ||
        (!convertError && window_.topLineRequests.back() != window_.LineCount() - 1)) {
      Fail("the last line was not asked on top exactly once", text);
    }
    if (!convertError) CheckWrittenNumberReadsBack(expected.value, text);
  }

  void Up() {
    const TSnapshot before(calculator_, window_);
    const std::optional<std::string> recalled = calculator_.RecallPrevious();
    CheckFloatState("RecallPrevious", input_);
    TSnapshot after(calculator_, window_);
    if (before.recallIndex == 0) {
      if (recalled) Fail("Up gave a text before any recall position", input_);
      if (!(after == before)) Fail("Up changed the state before any recall position", input_);
      return;
    }
    CheckRecall("Up", before, after, PreviousSlot(before.recallIndex), recalled);
    window_.edit = *recalled;
  }

  void SetDecimalMark(char mark) {
    TSnapshot before(calculator_, window_);
    calculator_.SetDecimalMark(mark);
    CheckFloatState("SetDecimalMark", input_);
    const TSnapshot after(calculator_, window_);
    if (after.decimalMark != mark) Fail("SetDecimalMark did not take the mark", input_);
    before.decimalMark = mark;
    if (!(after == before)) Fail("SetDecimalMark changed more than the mark", input_);
  }

  void Down() {
    const TSnapshot before(calculator_, window_);
    const std::string recalled = calculator_.RecallNext();
    CheckFloatState("RecallNext", input_);
    const TSnapshot after(calculator_, window_);
    CheckRecall("Down", before, after, NextSlot(before.recallIndex == 0 ? TCalculator::kSlots : before.recallIndex),
                recalled);
    window_.edit = recalled;
  }

 private:
  // A recall moves the recall position to slot, gives its text and
  // changes nothing else.
  void CheckRecall(const std::string& key, const TSnapshot& before, TSnapshot after, int slot,
                   const std::optional<std::string>& recalled) {
    if (after.recallIndex != slot) Fail(key + " did not move the recall position to slot " + std::to_string(slot), input_);
    if (!recalled || *recalled != before.expressions[slot - 1]) Fail(key + " did not give the text of its slot", input_);
    after.recallIndex = before.recallIndex;
    if (!(after == before)) Fail(key + " changed more than the recall position", input_);
  }

  void CheckTranscript(const TSnapshot& before, std::string_view text) {
    const std::vector<std::string>& lines = window_.lines;
    for (std::size_t i = before.lineCount; i < lines.size(); ++i) {
      if (lines[i].size() > kMaxLineLength) Fail("a transcript line over 4096 characters", text);
    }
    const TSnapshot now(calculator_, window_);
    if (now.entryCount < 0 || now.entryCount > TCalculator::kSlots || now.recallIndex < 0 ||
        now.recallIndex > TCalculator::kSlots) {
      Fail("EntryCount or RecallIndex outside 0..10", text);
    }
    if ((before.entryCount != 0 && now.entryCount == 0) || (before.recallIndex != 0 && now.recallIndex == 0)) {
      Fail("EntryCount or RecallIndex back at 0", text);
    }
    for (char letter = 'A'; letter <= 'O'; ++letter) {
      if (now.variables[letter - 'A'] != 0) Fail(std::string("the variable ") + letter + " was written", text);
    }
  }

  std::string_view input_;
  TCalculator calculator_;
  testing::TFakeWindow window_;
};

}  // namespace
}  // namespace tessolo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessolo::fuzz;
  StartInput();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  TSession session(input);
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (line.empty()) continue;
    const std::string_view argument = line.substr(1);
    switch (line[0]) {
      case '=':
        session.Type(argument);
        session.Enter();
        break;
      case ':': session.Type(argument); break;
      case '+': session.Append(argument, 1); break;
      case '*': {
        std::size_t digits = 0;
        int times = 0;
        while (digits < 4 && digits < argument.size() && argument[digits] >= '0' && argument[digits] <= '9') {
          times = times * 10 + (argument[digits++] - '0');
        }
        session.Append(argument.substr(digits), times);
        break;
      }
      case '!': session.Enter(); break;
      case '^': session.Up(); break;
      case 'v': session.Down(); break;
      case ',':
        if (!argument.empty()) session.SetDecimalMark(argument[0]);
        break;
      default: break;
    }
  }
  return 0;
}
