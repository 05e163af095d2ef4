// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The expression evaluator. It splits a text at its operator of lowest
// precedence outside all parentheses, evaluates both sides and combines
// them; precedence, grouping and the sign rule all follow from where the
// split is made.
#pragma once

#include <array>
#include <cstddef>

#include "tessolo/expression_text.h"

namespace tessolo {

// The 26 variables "A" to "Z", 0.0 at start.
class TVariables {
 public:
  // letter is "A" to "Z".
  double& operator[](char letter) noexcept { return values_[letter - 'A']; }
  double operator[](char letter) const noexcept { return values_[letter - 'A']; }

 private:
  std::array<double, 26> values_{};
};

// The value of the expression, a double:
//   "2+3*4" -> 14     "8/2/2" -> 2     "-2*3" -> -6     " ( 3 )" -> 3
//   "p+1" -> P + 1    "E+1" -> 0 (a literal)     "1E6000" -> +infinity
// Throws EExpressionIncorrecte for a malformed text ("2*-3" and "2(3)"
// with kExpressionIncorrecte, "(1+2" with kParentheses), and EInvalidOp,
// EZeroDivide or EOverflow for an arithmetic fault ("0/0", "1/0",
// "1e308*10"); the left operand of a split is evaluated, faults included,
// before the right one is looked at, so "1/0+" gives EZeroDivide.
double Evaluate(const ExpressionText& text, const TVariables& variables);

// The position at which a text of at least 2 characters splits: the
// rightmost "+" or "-" outside all parentheses, else the rightmost "*" or
// "/":   "1+2*3" -> 2     "1*2+3" -> 4     "(1+2)*3" -> 6     "-2*3" -> 1
// Throws EExpressionIncorrecte, with kParentheses when the text holds
// more "(" than ")" or fewer, else when there is no usable operator ("*2").
std::size_t FindSplitOperator(const ExpressionText& text);

// Whether the "(" at position 1 is closed by the ")" at the last position.
bool OuterParenthesesMatch(const ExpressionText& text) noexcept;

// 2 for "+" and "-", 1 for "*" and "/", 0 for every other character.
int OperatorPriority(char c) noexcept;

// left op right, computed with a 64-bit significand, then rounded to double.
// Throws EZeroDivide, EInvalidOp or EOverflow.
double ApplyOperator(char op, double left, double right);

// x for "+", x with its sign inverted for "-" (0 becomes -0).
double ApplySign(char sign, double x) noexcept;

// The variable named by c, in either case.
// Throws EExpressionIncorrecte when c is not a letter "A" to "Z" or "a" to "z".
double VariableValue(char c, const TVariables& variables);

namespace detail {
// Removes every character of code 32 or less from both ends.
ExpressionText Trim(const ExpressionText& text) noexcept;
}  // namespace detail

}  // namespace tessolo
