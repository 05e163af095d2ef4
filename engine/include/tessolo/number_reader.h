// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a number literal, in 80-bit extended precision. Texts are
// Windows-1252; only "." is a decimal point, whatever the locale.
#pragma once

#include <optional>

#include "tessolo/expression_text.h"
#include "tessolo/extended.h"

namespace tessolo {

// Whether the whole text is a number literal, and if so its value:
//   [blanks] [+|-] digits ["." digit...] [(E|e) [+|-] digit...]
// with at least one character after the sign, no text ending in ".", and no
// digit needed before the exponent. The value is finite, a zero of either
// sign or, for scales of 5120 and more, infinite:
//   "-2.5" -> -2.5     ".5" -> 0.5     "5.E3" -> 5000     " 12" -> 12
//   "E5"   -> 0        "-0" -> -0      "1E6000" -> +infinity
//   "5.", "1,5", "12 ", "- 5", "" -> not a number (nullopt)
// Throws EOverflow when scaling leaves the extended range ("1E5000").
std::optional<TExtended> ReadNumber(ExpressionText text);

}  // namespace tessolo
