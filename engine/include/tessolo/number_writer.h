// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing a double in the general number format: at most 15 significant
// digits, fixed or scientific notation, computed in 80-bit extended
// precision and independent of the process's locale. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <string>

namespace tessolo {

// Longest text that GeneralNumberText gives: "-1.23456789012345E-307".
inline constexpr std::size_t kMaxGeneralNumberText = 22;

// x with at most 15 significant digits and decimalMark as separator: fixed
// notation from 1E-4 (included) to 1E15 (excluded), scientific otherwise;
// no "+", no leading zero in the exponent, no trailing zero after the mark.
//   0.1 -> "0.1"     -2.5 -> "-2.5" (or "-2,5" with ',')     1e15 -> "1E15"
//   1/3 -> "0.333333333333333"     1e-5 -> "1E-5"     0.0001 -> "0.0001"
//   100000000000000.5 -> "100000000000001" (the 16th digit rounds)
//   +0 and -0 -> "0"     +infinity and -infinity -> "INF"
// Writes into out, which holds kMaxGeneralNumberText characters, and gives
// the number of characters written.
std::size_t GeneralNumberText(double x, char decimalMark, char* out) noexcept;
std::string GeneralNumberText(double x, char decimalMark);

}  // namespace tessolo
