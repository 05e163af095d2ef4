// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The steps of Evaluate, for the evaluator and its tests.
#pragma once

#include <cstddef>

#include "tessolo/evaluator.h"
#include "tessolo/expression_text.h"

namespace tessolo {

// The position at which a text of at least 2 characters splits: the
// rightmost "+" or "-" outside all parentheses, else the rightmost "*" or
// "/":   "1+2*3" -> 2     "1*2+3" -> 4     "(1+2)*3" -> 6     "-2*3" -> 1
// Throws EExpressionIncorrecte, with kParentheses when the text holds
// more "(" than ")" or fewer, else when there is no usable operator ("*2").
std::size_t FindSplitOperator(ExpressionText text);

// Whether the "(" at position 1 is closed by the ")" at the last position.
bool OuterParenthesesMatch(ExpressionText text) noexcept;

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

// Removes every character of code 32 or less from both ends.
ExpressionText Trim(ExpressionText text) noexcept;

}  // namespace tessolo
