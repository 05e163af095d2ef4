// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>
#include <string>
#include <string_view>

#include "bits.h"
#include "evaluator_internal.h"
#include "tessolo/evaluator.h"
#include "tessolo/failures.h"
#include "tessolo/number_writer.h"

namespace tessolo {
namespace {

using testing::Hex;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The value of an expression, or the kind and message of its failure,
// as one text: "0x1.cp+3", or "EZeroDivide: Division flottante par zéro".
std::string Outcome(std::string_view text, const TVariables& variables = {}) {
  try {
    return Hex(Evaluate(ExpressionText(text), variables));
  } catch (const Exception& failure) {
    return std::string(failure.ClassName()) + ": " + failure.Message();
  }
}

const std::string kIncorrecte = "EExpressionIncorrecte: Expression incorrecte";
const std::string kParentheses = "EExpressionIncorrecte: Mauvaise disposition des parenth\xE8ses";
const std::string kZeroDivide = "EZeroDivide: Division flottante par z\xE9ro";
const std::string kInvalidOp = "EInvalidOp: Op\xE9ration flottante incorrecte";
const std::string kOverflow = "EOverflow: D\xE9" "bordement flottant";

struct TValueRow {
  const char* text;
  double value;
};

const TValueRow kValues[] = {
    {"2+3*4", 14},
    {"2*(3+4)", 14},
    {"8/2/2", 2},
    {"2-3-4", -5},
    {"10/4*2", 5},
    {"10/(4*2)", 1.25},
    {"1-(2-3)", 2},
    {"((1+2)*(3+4))", 21},
    {"(1)+(2)", 3},
    {" 2 + 3 ", 5},
    {"( 3 )", 3},
    {"\t(\r( 3\n) )", 3},
    {"-(3)", -3},
    {"-(2+3)*4", -20},
    {"-2*3", -6},
    {"-2+3", 1},
    {"- 3", -3},
    {"+3", 3},
    {"-(-3)", 3},
    {"2*(-3)", -6},
    {"2*(1e-5)", 0x1.4f8b588e368f1p-16},
    {"1e+5+1", 100001},
    {"A", 0},
    {"a", 0},
    {"O", 0},
    {"E+1", 0},
    {"e5", 0},
    {"-A", -0.0},
    {"-0*1", -0.0},
    {"1e-400", 0},
    {"1E6000", kInf},
    {"-1E6000", -kInf},
    {"1E6000+1", kInf},
    {"-1E6000*1E6000", -kInf},
    {"1E6000/0", kInf},
    {"1/1E300/1E300", 0},
    {"(1E-308)/1E308", 0},
    {"1/3", 0x1.5555555555555p-2},
    {"0.1+0.2", 0x1.3333333333334p-2},
    // Each step rounds to a double: 2^53 + 1 is lost before the - 2^53.
    {"9007199254740992+1-9007199254740992", 0},
    {"1/1E6000", 0},
};

TEST(Evaluate, Values) {
  for (const TValueRow& row : kValues) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Outcome(row.text), Hex(row.value));
  }
}

struct TFailureRow {
  const char* text;
  const std::string& outcome;
};

const TFailureRow kFailures[] = {
    {"--3", kIncorrecte},
    {"2*-3", kIncorrecte},
    {"2--3", kIncorrecte},
    {"2+-3", kIncorrecte},
    {"2+", kIncorrecte},
    {"1+", kIncorrecte},
    {"* 2", kIncorrecte},
    {"/2", kIncorrecte},
    {"+", kIncorrecte},
    {"#", kIncorrecte},
    {"\xE9", kIncorrecte},
    {"1\xA0+2", kIncorrecte},
    {"1 2", kIncorrecte},
    {"()", kIncorrecte},
    {"( )", kIncorrecte},
    {"", kIncorrecte},
    {"   ", kIncorrecte},
    {"\t\r\n", kIncorrecte},
    {")(", kIncorrecte},
    {"(2)(3)", kIncorrecte},
    {"2(3)", kIncorrecte},
    {"2P", kIncorrecte},
    {"1e-5*2", kIncorrecte},
    {"1+1e+5", kIncorrecte},
    {"(1+2", kParentheses},
    {"1+2)", kParentheses},
    {"(1+2))", kParentheses},
    {"x+(1", kParentheses},
    {"(1", kParentheses},
    {"1/0", kZeroDivide},
    {"-1/0", kZeroDivide},
    {"2/(3-3)", kZeroDivide},
    {"0/0", kInvalidOp},
    // The left operand is evaluated, faults included, before the right one
    // is looked at.
    {"1/0+", kZeroDivide},
    {"0/0*(", kParentheses},  // the count check comes before any split
    {"1e308*10", kOverflow},
    {"1E308*10/10", kOverflow},
    {"1E308+1E308", kOverflow},
    {"1e400", kOverflow},
    {"0*1E400", kOverflow},
    {"1E5000", kOverflow},
    {"1E6000-1E6000", kInvalidOp},
    {"1E6000*0", kInvalidOp},
    {"1E6000/1E6000", kInvalidOp},
};

TEST(Evaluate, Failures) {
  for (const TFailureRow& row : kFailures) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Outcome(row.text), row.outcome);
  }
}

TEST(Evaluate, VariablesInEitherCase) {
  TVariables variables;
  variables['P'] = 2;
  variables['Z'] = -7.5;
  EXPECT_EQ(Outcome("p+1", variables), Hex(3));
  EXPECT_EQ(Outcome("P*Z", variables), Hex(-15));
  EXPECT_EQ(Outcome("(z)", variables), Hex(-7.5));
  EXPECT_EQ(Outcome("PZ", variables), kIncorrecte);
}

TEST(Evaluate, DeepestNestingOfTheLongestText) {
  const std::string nested = std::string(127, '(') + "1" + std::string(127, ')');
  EXPECT_EQ(Outcome(nested), Hex(1));
  std::string chain = "1";
  while (chain.size() + 2 <= ExpressionText::kMaxLength) chain += "+1";
  EXPECT_EQ(Outcome(chain), Hex(128));
}

TEST(Evaluate, NoFaultLeftPendingAfterAFault) {
  for (const char* text : {"1/0", "0/0", "1E308*10", "1E5000", "1e400"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Evaluate(ExpressionText(text), TVariables{}), EMathError);
    EXPECT_EQ(Outcome("2+3"), Hex(5));
  }
}

TEST(FindSplitOperator, Positions) {
  struct TRow {
    const char* text;
    std::size_t position;
  };
  for (const TRow& row : {TRow{"1+2+3", 4}, TRow{"1*2+3", 4}, TRow{"1+2*3", 2}, TRow{"1*2/3", 4},
                          TRow{"(1+2)*3", 6}, TRow{"-2*3", 1}, TRow{"-2+3", 3}, TRow{"2+", 2},
                          TRow{"(1)-(2)", 4}, TRow{"+-", 2}}) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(FindSplitOperator(ExpressionText(row.text)), row.position);
  }
  EXPECT_THROW(FindSplitOperator(ExpressionText("*2")), EExpressionIncorrecte);
  EXPECT_THROW(FindSplitOperator(ExpressionText("(2")), EExpressionIncorrecte);
}

TEST(OuterParenthesesMatch, FirstClosedByLast) {
  EXPECT_TRUE(OuterParenthesesMatch(ExpressionText("(1+2)")));
  EXPECT_TRUE(OuterParenthesesMatch(ExpressionText("((1)(2))")));
  EXPECT_FALSE(OuterParenthesesMatch(ExpressionText("(1)+(2)")));
  EXPECT_FALSE(OuterParenthesesMatch(ExpressionText("((1)")));
  EXPECT_FALSE(OuterParenthesesMatch(ExpressionText("(1))")));
}

// Where FindSplitOperator splits a text, or the kind and message of its
// failure as Outcome gives them.
std::string SplitOutcome(std::string_view text) {
  try {
    return std::to_string(FindSplitOperator(ExpressionText(text)));
  } catch (const Exception& failure) {
    return std::string(failure.ClassName()) + ": " + failure.Message();
  }
}

// The priorities decide where a text splits and so how it groups: at the
// rightmost "+" or "-" outside parentheses, else at the rightmost "*" or
// "/"; no other character is an operator.
TEST(OperatorPriority, DecidesWhereATextSplits) {
  struct TRow {
    std::string_view text;
    std::string split;
    std::string outcome;
  };
  const TRow rows[] = {
      {"1-2*3", "2", Hex(-5)},  // "-" before "*", to its left or its right
      {"2*3-1", "4", Hex(5)},
      {"1+6/3", "2", Hex(3)},
      {"6/3+1", "4", Hex(3)},
      {"1-2+3", "4", Hex(2)},  // equal priorities: the rightmost, grouping from the left
      {"8/4*2", "4", Hex(4)},
      {"8*4/2", "4", Hex(16)},
      {"(1-2)*3", "6", Hex(-3)},  // inside parentheses a "-" is out of reach
      {"-2*3", "1", Hex(-6)},     // a leading "-" is split at like any other
      {"2(3)", kIncorrecte, kIncorrecte},  // parentheses are no operators,
      {"2x3", kIncorrecte, kIncorrecte},   // nor are letters,
      {"2 3", kIncorrecte, kIncorrecte},   // blanks,
      {"2\xAD" "3", kIncorrecte, kIncorrecte},  // the soft hyphen
      {std::string_view("2\0" "3", 3), kIncorrecte, kIncorrecte},  // or a NUL
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::string(row.text)));
    EXPECT_EQ(SplitOutcome(row.text), row.split);
    EXPECT_EQ(Outcome(row.text), row.outcome);
  }
}

TEST(ApplyOperator, InfinityFromAnOperandIsNoFault) {
  EXPECT_EQ(ApplyOperator('/', 1, kInf), 0);
  EXPECT_EQ(ApplyOperator('-', 1, kInf), -kInf);
  EXPECT_EQ(ApplyOperator('/', kInf, 0), kInf);
  EXPECT_THROW(ApplyOperator('-', kInf, kInf), EInvalidOp);
  // A subnormal result and a subnormal operand are no faults either.
  EXPECT_EQ(ApplyOperator('*', 0x1p-1000, 0x1p-70), 0x1p-1070);
  EXPECT_EQ(ApplyOperator('+', 0x1p-1074, 0x1p-1074), 0x1p-1073);
}

TEST(Trim, RemovesCodes32AndBelowAtBothEndsOnly) {
  EXPECT_EQ(Trim(ExpressionText(" \t1 + 2\r\n")).View(), "1 + 2");
  EXPECT_EQ(Trim(ExpressionText("\xA0" "1\xA0")).View(), "\xA0" "1\xA0");
  EXPECT_TRUE(Trim(ExpressionText(" \x01\x1F ")).Empty());
}

TEST(SubText, BothEndsIncluded) {
  const ExpressionText text("(1+2)");
  EXPECT_EQ(SubText(text, 2, 4).View(), "1+2");
  EXPECT_TRUE(SubText(text, 6, 5).Empty());
  EXPECT_EQ(ExpressionText(std::string(300, 'x')).Length(), 255u);
}

}  // namespace
}  // namespace tessolo

namespace tessolo {
namespace {

TEST(FloatFaults, UnderflowAndInexactAreNoFaults) {
  EXPECT_EQ(Evaluate(ExpressionText("1/1E300/1E300"), TVariables{}), 0);
  EXPECT_EQ(Evaluate(ExpressionText("(1E-320)*1"), TVariables{}), 0x0.00000000007e8p-1022);
}

// The hardware's flags and rounding mode, as code outside the engine may
// leave them, change nothing: the engine carries its own.
TEST(FloatFaults, HardwareStateFromOutsideChangesNothing) {
  for (const int rounding : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(rounding);
    std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    ASSERT_EQ(std::fesetround(rounding), 0);
    EXPECT_EQ(Evaluate(ExpressionText("2+3"), TVariables{}), 5);
    EXPECT_EQ(Evaluate(ExpressionText("10/3*3-10"), TVariables{}), 0);
    EXPECT_EQ(Evaluate(ExpressionText("2.5E10"), TVariables{}), 2.5e10);
    EXPECT_EQ(Evaluate(ExpressionText("1E-5"), TVariables{}), 0x1.4f8b588e368f1p-17);
    EXPECT_EQ(GeneralNumberText(Evaluate(ExpressionText("1/3"), TVariables{}), '.'),
              "0.333333333333333");
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}

}  // namespace
}  // namespace tessolo
