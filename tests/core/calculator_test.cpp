// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_window.h"
#include "tessolo/calculator.h"
#include "tessolo/failures.h"

namespace tessolo {
namespace {

using TLines = std::vector<std::string>;

// A new fixture per test means the ring, the variables and the transcript start empty; Calc lets
// failures pass out of Calculate, so a test expecting a math fault wraps the call.
class CalculatorTest : public ::testing::Test {
 protected:
  // Types text into the edit line, presses Enter and gives the lines that
  // the calculation appended.
  TLines Calc(const std::string& text) {
    window_.edit = text;
    const std::size_t before = window_.lines.size();
    calculator_.Calculate(window_);
    // Only the lines appended by this call are returned; a syntax failure appends none, so the
    // list comes back empty.
    return TLines(window_.lines.begin() + static_cast<std::ptrdiff_t>(before), window_.lines.end());
  }
  // Up: the recalled text, or "(nothing)" when Up gives none.
  std::string Up() { return calculator_.RecallPrevious().value_or("(nothing)"); }
  std::string Down() { return calculator_.RecallNext(); }
  double Variable(char letter) const { return calculator_.Variables()[letter]; }

  TCalculator calculator_;
  testing::TFakeWindow window_;
};

// Results fill P, Q and R in turn, and each is also copied into Z; every expression line but the
// first gets a separator. After "z+1" fills slot 3, Up gives slot 2, then slot 1, then wraps to
// the empty slot 10, and Down from 10 wraps back to 1.
TEST_F(CalculatorTest, WorkedSequence) {
  EXPECT_EQ(Calc("2+3"), (TLines{"P = 2+3", "P = 5"}));
  EXPECT_EQ(calculator_.EntryCount(), 1);
  EXPECT_EQ(calculator_.RecallIndex(), 1);
  EXPECT_EQ(Calc("p*2"), (TLines{"", "Q = P*2", "Q = 10"}));
  EXPECT_EQ(calculator_.Expression(2), "p*2");
  EXPECT_EQ(Calc("(1"), TLines{});
  EXPECT_EQ(window_.dialogs, TLines{"Mauvaise disposition des parenth\xE8ses"});
  EXPECT_EQ(Calc("z+1"), (TLines{"", "R = Z+1", "R = 11"}));
  EXPECT_EQ(Variable('P'), 5);
  EXPECT_EQ(Variable('Q'), 10);
  EXPECT_EQ(Variable('R'), 11);
  EXPECT_EQ(Variable('Z'), 11);
  EXPECT_EQ(Up(), "p*2");
  EXPECT_EQ(calculator_.RecallIndex(), 2);
  EXPECT_EQ(Up(), "2+3");
  EXPECT_EQ(Up(), "");
  EXPECT_EQ(calculator_.RecallIndex(), 10);
  EXPECT_EQ(Down(), "2+3");
  EXPECT_EQ(window_.lines,
            (TLines{"P = 2+3", "P = 5", "", "Q = P*2", "Q = 10", "", "R = Z+1", "R = 11"}));
}

// Each request is the index of the transcript's last line: 1 after the two lines of "1", 4 after
// "2" and its separator, none for the failed "#", then 7.
TEST_F(CalculatorTest, AsksForTheLastLineOnTopAfterEachCalculation) {
  Calc("1");
  Calc("2");
  Calc("#");
  Calc("3");
  EXPECT_EQ(window_.topLineRequests, (std::vector<int>{1, 4, 7}));
}

// The eleventh result reuses slot 1 and P and restarts the count at 1, while Q to Y keep 2 to 10
// and their recall texts, so Down from slot 1 still finds "2".
TEST_F(CalculatorTest, EleventhCalculationWrapsToP) {
  for (int i = 1; i <= 10; ++i) Calc(std::to_string(i));
  EXPECT_EQ(Calc("11"), (TLines{"", "P = 11", "P = 11"}));
  EXPECT_EQ(calculator_.EntryCount(), 1);
  EXPECT_EQ(calculator_.Expression(1), "11");
  EXPECT_EQ(Variable('P'), 11);
  for (char letter = 'Q'; letter <= 'Y'; ++letter) EXPECT_EQ(Variable(letter), letter - 'O');
  EXPECT_EQ(Variable('Z'), 11);
  EXPECT_EQ(Up(), "10");
  EXPECT_EQ(Down(), "11");
  EXPECT_EQ(Down(), "2");
}

// Index 0 means nothing is stored yet: Up then gives no text and stays at 0, while Down moves to
// slot 1.
TEST_F(CalculatorTest, RecallBeforeAnyCalculation) {
  EXPECT_EQ(Up(), "(nothing)");
  EXPECT_EQ(calculator_.RecallIndex(), 0);
  EXPECT_EQ(Down(), "");
  EXPECT_EQ(calculator_.RecallIndex(), 1);
  EXPECT_EQ(Up(), "");
  EXPECT_EQ(calculator_.RecallIndex(), 10);
}

// Calculate moves the recall index to the slot it filled, wherever Up or Down had gone: after Up
// reached 10, "b" still lands in slot 2, so the next Down reaches 3.
TEST_F(CalculatorTest, RecallAroundTheLatestSlot) {
  Calc("a");
  EXPECT_EQ(Up(), "");  // slot 10
  Calc("b");
  EXPECT_EQ(Down(), "");  // slot 3
  for (int i = 3; i <= 10; ++i) Calc(std::to_string(i));
  EXPECT_EQ(calculator_.EntryCount(), 10);
  EXPECT_EQ(Down(), "a");
  EXPECT_EQ(Up(), "10");
}

// Failures append no line, so the first success has no separator above it.
TEST_F(CalculatorTest, FirstSuccessAfterFailuresAddsNoSeparator) {
  Calc("1+");
  EXPECT_THROW(Calc("1/0"), EZeroDivide);
  EXPECT_EQ(Calc("1"), (TLines{"P = 1", "P = 1"}));
}

// Syntax failures show a dialog and return, while math faults pass out; neither stores a slot, a
// letter, a recall text or a line, so the next success takes Q.
TEST_F(CalculatorTest, FailuresStoreNothing) {
  Calc("7");
  for (const char* text : {"1/0", "0/0", "1E308*10", "1E400", "2+", "(1"}) {
    SCOPED_TRACE(text);
    try {
      Calc(text);
    } catch (const EMathError&) {
    }
    EXPECT_EQ(calculator_.EntryCount(), 1);
    EXPECT_EQ(calculator_.RecallIndex(), 1);
    EXPECT_EQ(Variable('Z'), 7);
    EXPECT_EQ(Variable('Q'), 0);
    EXPECT_EQ(calculator_.Expression(2), "");
    EXPECT_EQ(window_.lines.size(), 2u);
  }
  EXPECT_EQ(window_.dialogs, (TLines{"Expression incorrecte", "Mauvaise disposition des parenth\xE8ses"}));
  EXPECT_EQ(Calc("2+3"), (TLines{"", "Q = 2+3", "Q = 5"}));
}

// The expression line uppercases letters and keeps every blank, while the recall text stays as
// typed; bytes 0xE9 and 0xA0 are no operands.
TEST_F(CalculatorTest, TranscriptKeepsTheTextAsTypedButUpperCased) {
  EXPECT_EQ(Calc("  2+3"), (TLines{"P =   2+3", "P = 5"}));
  EXPECT_EQ(Calc("p+1 \xE9"), TLines{});  // "é" is no operand
  EXPECT_EQ(Calc("p+\xA0" "1"), TLines{});
  EXPECT_EQ(Calc("q+(p) "), (TLines{"", "Q = Q+(P) ", "Q = 5"}));
  EXPECT_EQ(calculator_.Expression(2), "q+(p) ");
  EXPECT_EQ(Up(), "  2+3");
}

// Only 255 characters are evaluated, though all are shown and stored: "1+1" and 252 blanks give 2
// with "+x" cut off, and 253 blanks before "1234" keep only "12".
TEST_F(CalculatorTest, OnlyTheFirst255CharactersAreEvaluated) {
  const std::string text = "1+1" + std::string(300, ' ') + "+x";
  EXPECT_EQ(Calc(text), (TLines{"P = 1+1" + std::string(300, ' ') + "+X", "P = 2"}));
  EXPECT_EQ(calculator_.Expression(1), text);
  EXPECT_EQ(Calc(std::string(253, ' ') + "1234"), (TLines{"", "Q = " + std::string(253, ' ') + "1234", "Q = 12"}));
}

// "P = " and 4092 characters make a 4096-character line, the longest that fits.
TEST_F(CalculatorTest, ExpressionLineAtTheFormatLimit) {
  const std::string longest = "1" + std::string(4091, ' ');
  const TLines lines = Calc(longest);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 4096u);
  EXPECT_EQ(lines[1], "P = 1");

  // One more blank: the value, the recall text and the separator are stored
  // before the expression line fails; no line after the separator.
  const std::string tooLong = "2" + std::string(4092, ' ');
  window_.edit = tooLong;
  EXPECT_THROW(calculator_.Calculate(window_), EConvertError);
  EXPECT_EQ(window_.lines.size(), 3u);
  EXPECT_EQ(window_.lines.back(), "");
  EXPECT_EQ(calculator_.EntryCount(), 2);
  EXPECT_EQ(calculator_.RecallIndex(), 2);
  EXPECT_EQ(Variable('Q'), 2);
  EXPECT_EQ(Variable('Z'), 2);
  EXPECT_EQ(calculator_.Expression(2), tooLong);
  // The failure comes before the scroll request, so only the first calculation made one.
  EXPECT_EQ(window_.topLineRequests.size(), 1u);
  // The next calculation adds its own separator: two empty lines together.
  EXPECT_EQ(Calc("q"), (TLines{"", "R = Q", "R = 2"}));
}

TEST_F(CalculatorTest, ValueLinesUseTheDecimalMark) {
  EXPECT_EQ(calculator_.DecimalMark(), '.');
  calculator_.SetDecimalMark(',');
  EXPECT_EQ(calculator_.DecimalMark(), ',');
  EXPECT_EQ(Calc("1/2"), (TLines{"P = 1/2", "P = 0,5"}));
  // The expression line is the text as typed: its "." stays.
  EXPECT_EQ(Calc("2.5*p"), (TLines{"", "Q = 2.5*P", "Q = 1,25"}));
}

// A new mark holds for the value lines written after it only.
TEST_F(CalculatorTest, NewMarkLeavesEarlierLinesAlone) {
  Calc("1/4");
  calculator_.SetDecimalMark(',');
  // Z holds 0.25 both times; each value line takes the mark in force when it is written.
  Calc("z");
  calculator_.SetDecimalMark('.');
  Calc("z");
  EXPECT_EQ(window_.lines,
            (TLines{"P = 1/4", "P = 0.25", "", "Q = Z", "Q = 0,25", "", "R = Z", "R = 0.25"}));
}

// P is 4, and Q and Z are 8; both failures store nothing, so R comes next and Z+P gives 8+4=12.
TEST_F(CalculatorTest, ZAndTheRingSurviveFailures) {
  Calc("4");
  Calc("z*2");
  EXPECT_THROW(Calc("z/0"), EZeroDivide);
  Calc("z+)");
  EXPECT_EQ(Variable('Z'), 8);
  EXPECT_EQ(Calc("z+p"), (TLines{"", "R = Z+P", "R = 12"}));
}

// A transcript that refuses a line: the failure passes out, the lines
// before it stay, nothing is scrolled.
TEST_F(CalculatorTest, RefusedLinePassesOut) {
  // Refusing any line once three are there lets the second calculation's separator in and makes "Q
  // = 2" fail.
  class TFullWindow : public testing::TFakeWindow {
   public:
    void AppendLine(std::string_view line) override {
      if (lines.size() >= 3) throw EOutOfResources();
      TFakeWindow::AppendLine(line);
    }
  } full;
  full.edit = "1";
  calculator_.Calculate(full);
  full.edit = "2";
  EXPECT_THROW(calculator_.Calculate(full), EOutOfResources);
  EXPECT_EQ(full.lines, (TLines{"P = 1", "P = 1", ""}));
  EXPECT_EQ(full.topLineRequests, std::vector<int>{1});
  // The entry is stored before its expression line is written, so the failure leaves it counted.
  EXPECT_EQ(calculator_.EntryCount(), 2);
}

}  // namespace
}  // namespace tessolo
