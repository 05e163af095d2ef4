// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/number_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "tessolo/power_of_ten.h"

namespace tessolo {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// An exponent beyond this saturates. Any ceiling from 5120 + 255 up serves:
// the scale it gives, less at most 255 fraction digits, is still 5120 or
// more, so the value does not change. 10^6 keeps exponent * 10 + 9 far
// inside 64 bits and the scale inside an int.
constexpr std::int64_t kExponentCeiling = 1'000'000;

// Accumulates decimal digits as V = V * 10 + d, each step rounded to
// extended. Below 2^64 every step is exact, so the digits are gathered in an
// integer while V * 10 + 9 still fits one.
class TDigitAccumulator {
 public:
  void Add(int digit) noexcept {
    if (!spilled_) [[likely]] {
      if (integer_ < kLastExact) [[likely]] {
        integer_ = integer_ * 10 + static_cast<std::uint64_t>(digit);
        return;
      }
      value_ = extended::FromInteger(integer_);  // exact: below 2^64
      spilled_ = true;
    }
    // V stays below 10^255: no step can fault.
    TFloatFlags flags = 0;
    value_ = extended::Multiply(value_, kTen, flags);
    value_ = extended::Add(value_, extended::FromInteger(static_cast<std::uint64_t>(digit)), flags);
  }
  TExtended Value() const noexcept {
    return spilled_ ? value_ : extended::FromInteger(integer_);
  }

 private:
  // Below (2^64 - 1) / 10, V * 10 + 9 < 2^64.
  static constexpr std::uint64_t kLastExact = std::numeric_limits<std::uint64_t>::max() / 10;
  std::uint64_t integer_ = 0;
  static constexpr TExtended kTen = TExtended::FromParts(0xA000000000000000, -60);
  TExtended value_;
  bool spilled_ = false;
};

}  // namespace

std::optional<TExtended> ReadNumber(ExpressionText expression) {
  const std::string_view text = expression.View();
  std::size_t i = 0;
  const std::size_t length = text.size();
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == length) return std::nullopt;

  TDigitAccumulator digits;  // V
  int fractionDigits = 0;    // F
  for (; i < length && IsDigit(text[i]); ++i) digits.Add(text[i] - '0');
  if (i < length && text[i] == '.') {
    if (++i == length) return std::nullopt;
    for (; i < length && IsDigit(text[i]); ++i, ++fractionDigits) digits.Add(text[i] - '0');
  }
  std::int64_t exponent = 0;  // P
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == length || !IsDigit(text[i])) return std::nullopt;
    for (; i < length && IsDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCeiling);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != length) return std::nullopt;

  // Most literals have no scale: they skip the call.
  const int scale = static_cast<int>(exponent - fractionDigits);
  const TExtended value = scale == 0 ? digits.Value() : ScaleByPowerOfTen(digits.Value(), scale);
  return negative ? value.Negated() : value;
}

}  // namespace tessolo
