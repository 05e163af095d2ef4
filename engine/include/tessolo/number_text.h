// Conversions between numbers and text, in 80-bit extended precision, and
// the transcript's line formatting. All texts are Windows-1252.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tessolo/expression_text.h"

namespace tessolo {

// Whether the whole text is a number literal, and if so its value:
//   [blanks] [+|-] digits ["." digit...] [(E|e) [+|-] digit...]
// with at least one character after the sign, no text ending in ".", and no
// digit needed before the exponent ("E5" is zero). Only "." is a decimal
// point, whatever the locale. The value is finite, a zero of either sign or,
// for scales of 5120 and more, infinite.
// Throws EOverflow when scaling leaves the extended range ("1E5000").
std::optional<long double> ReadNumber(const ExpressionText& text);

// v * 10^n, rounded to extended after each of at most three multiplications
// (or divisions, for negative n) by table entries. n >= 5120 gives +infinity
// and n <= -5120 gives +0, whatever v is.
// Throws EOverflow when a product leaves the extended range.
long double ScaleByPowerOfTen(long double v, int n);

// The decimal separator that GeneralNumberText writes; "." until
// ReadDecimalMark sets it.
inline char DecimalMark = '.';

// Sets DecimalMark from the user's locale settings (LC_ALL, else LC_NUMERIC,
// else LANG), without changing the process's locale. A separator that is not
// one Windows-1252 character gives ".".
void ReadDecimalMark();
// The decimal separator of the named locale ("" for the user's settings), by
// the rule above.
char DecimalMarkOfLocale(const char* localeName);

// Longest text that GeneralNumberText gives: "-1.23456789012345E-308".
inline constexpr std::size_t kMaxGeneralNumberText = 22;

// x with at most 15 significant digits: fixed notation from 1E-4 (included)
// to 1E15 (excluded), scientific otherwise; "INF" for both infinities, "0"
// for both zeros. Writes into out, which holds kMaxGeneralNumberText
// characters, and gives the number of characters written.
std::size_t GeneralNumberText(double x, char decimalMark, char* out) noexcept;
std::string GeneralNumberText(double x, char decimalMark);
std::string GeneralNumberText(double x);  // with DecimalMark

// An argument of FormatLine: a character or a text for "%s", a double for "%g".
using FormatArgument = std::variant<char, std::string_view, double>;

inline constexpr std::size_t kMaxLineLength = 4096;

// Copies the template, replacing each "%s" and "%g" by the next argument;
// "%g" writes GeneralNumberText with DecimalMark.
// Throws EConvertError when the line would exceed 4096 characters.
std::string FormatLine(std::string_view lineTemplate,
                       std::initializer_list<FormatArgument> arguments);

}  // namespace tessolo
