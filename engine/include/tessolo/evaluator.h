// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The expression evaluator. It splits a text at its operator of lowest
// precedence outside all parentheses, evaluates both sides and combines
// them; precedence, grouping and the sign rule all follow from where the
// split is made.
#pragma once

#include <array>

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
double Evaluate(ExpressionText text, const TVariables& variables);

}  // namespace tessolo
