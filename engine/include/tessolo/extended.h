// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The 80-bit extended format and its arithmetic, in integers: every step
// rounds to a 64-bit significand, to nearest with ties to even, over the
// whole 15-bit exponent range with gradual underflow; a conversion to
// double rounds a second time, with tininess detected after rounding. The
// flags of a calculation are a value that the caller carries from step to
// step and reads at its end: no state outside the calculation changes a
// digit.
#pragma once

#include <cstdint>

namespace tessolo {

// Exception flags, at the bit places of the x87 status word.
using TFloatFlags = std::uint8_t;
inline constexpr TFloatFlags kFloatInvalid = 0x01;
inline constexpr TFloatFlags kFloatZeroDivide = 0x04;
inline constexpr TFloatFlags kFloatOverflow = 0x08;
inline constexpr TFloatFlags kFloatUnderflow = 0x10;
inline constexpr TFloatFlags kFloatInexact = 0x20;
// The conditions that are faults; underflow and inexact results are not.
inline constexpr TFloatFlags kFloatFaults = kFloatInvalid | kFloatZeroDivide | kFloatOverflow;

// 1 sign bit and a 15-bit exponent biased by 16383 (signExponent, as the
// x87 stores them), and a 64-bit significand whose leading bit is explicit:
// set in a normal value, clear in a subnormal one (exponent field 0). The
// field 0x7FFF holds the infinities (significand 2^63) and the NaNs.
struct TExtended {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;

  static constexpr int kExponentBias = 16383;
  static constexpr int kExponentFieldMax = 0x7FFF;
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

  // significand * 2^(power) with the leading bit set in significand:
  // FromParts(0xA000000000000000, -60) is 10.
  static constexpr TExtended FromParts(std::uint64_t significand, int power, bool negative = false) {
    return {significand, static_cast<std::uint16_t>((negative ? kSignBit : 0) |
                                                    (power + 63 + kExponentBias))};
  }
  static constexpr TExtended Infinity(bool negative = false) {
    return {kLeadingBit, static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentFieldMax)};
  }

  constexpr bool Negative() const { return (signExponent & kSignBit) != 0; }
  constexpr int ExponentField() const { return signExponent & kExponentFieldMax; }
  constexpr bool IsZero() const { return ExponentField() == 0 && significand == 0; }
  constexpr bool IsInfinite() const {
    return ExponentField() == kExponentFieldMax && significand == kLeadingBit;
  }
  constexpr bool IsNaN() const {
    return ExponentField() == kExponentFieldMax && significand != kLeadingBit;
  }
  constexpr TExtended Negated() const {
    return {significand, static_cast<std::uint16_t>(signExponent ^ kSignBit)};
  }
  constexpr TExtended Magnitude() const {
    return {significand, static_cast<std::uint16_t>(signExponent & ~kSignBit)};
  }

  friend constexpr bool operator==(TExtended, TExtended) = default;
};

namespace extended {

// Exact: every double and every 64-bit integer is an extended value. A
// signalling NaN becomes quiet, with kFloatInvalid.
TExtended FromDouble(double x, TFloatFlags& flags);
TExtended FromInteger(std::uint64_t n);

// x rounded to double: beyond the double range an infinity with
// kFloatOverflow, below it a subnormal or zero.
double ToDouble(TExtended x, TFloatFlags& flags);

// The four operations, each rounded to extended. 0/0, inf - inf, 0 * inf
// and inf / inf give the default NaN with kFloatInvalid; a finite non-zero
// number divided by zero an infinity with kFloatZeroDivide; a NaN operand
// is passed on.
TExtended Add(TExtended a, TExtended b, TFloatFlags& flags);
TExtended Subtract(TExtended a, TExtended b, TFloatFlags& flags);
TExtended Multiply(TExtended a, TExtended b, TFloatFlags& flags);
TExtended Divide(TExtended a, TExtended b, TFloatFlags& flags);

// x rounded to an integer, to nearest with ties to even.
TExtended RoundToInteger(TExtended x, TFloatFlags& flags);

// The integer value of an x that is a whole number from 0 to 2^64 - 1.
std::uint64_t ToUnsigned(TExtended x);

// a < b, for a and b that are not NaNs (-0 equals +0).
bool Less(TExtended a, TExtended b);

// left op right with a 64-bit significand, then rounded to double: what a
// step of the evaluator computes. op is '+', '-', '*' or '/'.
double DoubleOperation(char op, double left, double right, TFloatFlags& flags);

// Throws the failure of the first fault among the flags, in the order
// invalid operation, division by zero, overflow; does nothing when none is
// set.
void RaiseFloatFaults(TFloatFlags flags);

}  // namespace extended

}  // namespace tessolo
