// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The transcript's line formatting. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace tessolo {

// An argument of FormatLine: a character or a text for "%s", a double for "%g".
using FormatArgument = std::variant<char, std::string_view, double>;

inline constexpr std::size_t kMaxLineLength = 4096;

// Copies the template, replacing each "%s" and "%g" by the next argument;
// "%g" writes GeneralNumberText with decimalMark. Every other character,
// "%" included, is copied as it is:
//   FormatLine("%s = %g", {'P', 0.25}, ',')    -> "P = 0,25"
//   FormatLine("%s = %s", {'Q', "2*(3+4)"}, '.') -> "Q = 2*(3+4)"
//   FormatLine("100% = %s%", {"x"}, '.')       -> "100% = x%"
// Throws EConvertError when the line would exceed 4096 characters.
std::string FormatLine(std::string_view lineTemplate, std::initializer_list<FormatArgument> arguments,
                       char decimalMark);

}  // namespace tessolo
