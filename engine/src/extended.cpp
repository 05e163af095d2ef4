// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/extended.h"

#include <bit>
#include <stdexcept>
#include <utility>

#include "tessolo/failures.h"
#include "tessolo/float_traits.h"
#include "wide_integer.h"

namespace tessolo::extended {

namespace {

using wide::TUint128;

constexpr std::uint64_t kLeadingBit = TExtended::kLeadingBit;
constexpr std::uint64_t kHalf = kLeadingBit;  // of the bits below the significand
constexpr std::uint64_t kQuietBit = kLeadingBit >> 1;
// The x87's default NaN, "real indefinite": negative, quiet, fraction 0.
constexpr TExtended kDefaultNaN{kLeadingBit | kQuietBit, TExtended::kSignBit | TExtended::kExponentFieldMax};

// A finite value that is not zero: significand * 2^(exponent - 63), its
// leading bit set, the exponent without bounds.
struct TFinite {
  std::uint64_t significand;
  int exponent;
  bool negative;
};

TFinite Unpack(TExtended x) {
  int field = x.ExponentField();
  std::uint64_t significand = x.significand;
  if (field == 0) field = 1;  // a subnormal has the exponent of the smallest normal
  const int shift = std::countl_zero(significand);
  return {significand << shift, field - TExtended::kExponentBias - shift, x.Negative()};
}

TExtended Zero(bool negative) { return {0, negative ? TExtended::kSignBit : std::uint16_t{0}}; }

// Rounds to nearest, ties to even, at the lowest bit of a 64-bit
// significand: extra holds the bits below it (its top bit is the half).
bool RoundsUp(std::uint64_t significand, std::uint64_t extra) {
  return extra > kHalf || (extra == kHalf && (significand & 1) != 0);
}

// The value (significand + extra / 2^64) * 2^(exponent - 63), its leading
// bit set, rounded to extended. Tiny means below the smallest normal after
// rounding with an unbounded exponent; a tiny inexact result sets
// kFloatUnderflow.
TExtended RoundPack(bool negative, int exponent, std::uint64_t significand, std::uint64_t extra,
                    TFloatFlags& flags) {
  const std::uint16_t sign = negative ? TExtended::kSignBit : 0;
  int field = exponent + TExtended::kExponentBias;
  if (field >= 1) {
    if (extra != 0) flags |= kFloatInexact;
    if (RoundsUp(significand, extra) && ++significand == 0) {
      significand = kLeadingBit;
      ++field;
    }
    if (field >= TExtended::kExponentFieldMax) {
      flags |= kFloatOverflow | kFloatInexact;
      return TExtended::Infinity(negative);
    }
    return {significand, static_cast<std::uint16_t>(sign | field)};
  }
  const bool tiny = !(field == 0 && significand == ~std::uint64_t{0} && extra >= kHalf);
  const TUint128 shifted = wide::ShiftRightJamming({significand, extra}, 1 - field);
  significand = shifted.high;
  extra = shifted.low;
  if (extra != 0) flags |= kFloatInexact | (tiny ? kFloatUnderflow : 0);
  if (RoundsUp(significand, extra)) ++significand;  // 2^63 is the smallest normal
  return {significand, static_cast<std::uint16_t>(sign | (significand >> 63))};
}

// A 128-bit value with its top bit set, as significand and extra bits.
TExtended RoundPack(bool negative, int exponent, TUint128 value, TFloatFlags& flags) {
  return RoundPack(negative, exponent, value.high, value.low, flags);
}

TExtended Quiet(TExtended x) { return {x.significand | kQuietBit, x.signExponent}; }
bool IsSignalling(TExtended x) { return x.IsNaN() && (x.significand & kQuietBit) == 0; }

// The NaN that an operation with a NaN operand gives, as the x87 chooses
// it: a quiet NaN before a signalling one, else the larger significand,
// and of equal ones the positive. A signalling NaN sets kFloatInvalid.
TExtended PropagateNaN(TExtended a, TExtended b, TFloatFlags& flags) {
  if (IsSignalling(a) || IsSignalling(b)) flags |= kFloatInvalid;
  if (!b.IsNaN()) return Quiet(a);
  if (!a.IsNaN()) return Quiet(b);
  const bool quietA = !IsSignalling(a), quietB = !IsSignalling(b);
  if (quietA != quietB) return Quiet(quietA ? a : b);
  if (a.significand != b.significand) return Quiet(a.significand > b.significand ? a : b);
  return Quiet(a.signExponent <= b.signExponent ? a : b);
}

TExtended AddMagnitudes(TExtended a, TExtended b, bool negateB, TFloatFlags& flags) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, flags);
  const bool negativeB = b.Negative() != negateB;
  if (a.IsInfinite()) {
    if (b.IsInfinite() && a.Negative() != negativeB) {
      flags |= kFloatInvalid;
      return kDefaultNaN;
    }
    return a;
  }
  if (b.IsInfinite()) return TExtended::Infinity(negativeB);
  if (b.IsZero()) {
    if (a.IsZero()) return Zero(a.Negative() && negativeB);
    return a;
  }
  if (a.IsZero()) return negateB ? b.Negated() : b;

  TFinite x = Unpack(a);
  TFinite y = Unpack(b);
  y.negative = negativeB;
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
    std::swap(x, y);
  }
  // x is the larger in magnitude; y is aligned to it, what falls below 128
  // bits kept as a sticky bit.
  const TUint128 large{x.significand, 0};
  const TUint128 small = wide::ShiftRightJamming({y.significand, 0}, x.exponent - y.exponent);
  if (x.negative == y.negative) {
    TUint128 sum = wide::Add(large, small);
    int exponent = x.exponent;
    if (sum < large) {  // carried out of bit 127
      sum = wide::ShiftRightJamming(sum, 1);
      sum.high |= kLeadingBit;
      ++exponent;
    }
    return RoundPack(x.negative, exponent, sum, flags);
  }
  TUint128 difference = wide::Subtract(large, small);
  if (difference.high == 0 && difference.low == 0) return Zero(false);
  const int shift = wide::CountLeadingZeros(difference);
  return RoundPack(x.negative, x.exponent - shift, wide::ShiftLeft(difference, shift), flags);
}

}  // namespace

TExtended FromDouble(double x, TFloatFlags& flags) {
  using Traits = TDoubleTraits;
  const auto bits = std::bit_cast<Traits::TBits>(x);
  const bool negative = (bits & Traits::kSignMask) != 0;
  const int field = static_cast<int>(bits >> Traits::kFractionBits) & Traits::kExponentFieldMax;
  const std::uint64_t fraction = bits & Traits::kFractionMask;
  constexpr int kUnusedBits = 63 - Traits::kFractionBits;  // 11
  if (field == Traits::kExponentFieldMax) {
    if (fraction == 0) return TExtended::Infinity(negative);
    const TExtended nan{kLeadingBit | fraction << kUnusedBits,
                        static_cast<std::uint16_t>((negative ? TExtended::kSignBit : 0) |
                                                   TExtended::kExponentFieldMax)};
    if (IsSignalling(nan)) flags |= kFloatInvalid;
    return Quiet(nan);
  }
  if (field == 0) {
    if (fraction == 0) return Zero(negative);
    const int shift = std::countl_zero(fraction);
    return TExtended::FromParts(fraction << shift, Traits::kSubnormalExponent - shift, negative);
  }
  return TExtended::FromParts((kLeadingBit | fraction << kUnusedBits),
                              field - Traits::kExponentBias - 63, negative);
}

TExtended FromInteger(std::uint64_t n) {
  if (n == 0) return Zero(false);
  const int shift = std::countl_zero(n);
  return TExtended::FromParts(n << shift, -shift);
}

double ToDouble(TExtended x, TFloatFlags& flags) {
  using Traits = TDoubleTraits;
  const Traits::TBits sign = x.Negative() ? Traits::kSignMask : 0;
  constexpr int kUnusedBits = 63 - Traits::kFractionBits;  // 11
  if (x.IsNaN()) {
    if (IsSignalling(x)) flags |= kFloatInvalid;
    return std::bit_cast<double>(sign | Traits::kExponentMask |
                                 ((x.significand | kQuietBit) >> kUnusedBits & Traits::kFractionMask));
  }
  if (x.IsInfinite()) return std::bit_cast<double>(sign | Traits::kExponentMask);
  if (x.IsZero()) return std::bit_cast<double>(sign);

  const TFinite value = Unpack(x);
  int field = value.exponent + Traits::kExponentBias;
  if (field >= 1) {
    std::uint64_t kept = value.significand >> kUnusedBits;  // 53 bits
    const std::uint64_t rest = value.significand << (64 - kUnusedBits);
    if (rest != 0) flags |= kFloatInexact;
    if (RoundsUp(kept, rest) && ++kept >> (Traits::kFractionBits + 1) != 0) {
      kept >>= 1;
      ++field;
    }
    if (field >= Traits::kExponentFieldMax) {
      flags |= kFloatOverflow | kFloatInexact;
      return std::bit_cast<double>(sign | Traits::kExponentMask);
    }
    return std::bit_cast<double>(sign | static_cast<Traits::TBits>(field) << Traits::kFractionBits |
                                 (kept & Traits::kFractionMask));
  }
  // Subnormal or zero: 1 - field more bits go.
  const bool tiny = !(field == 0 && value.significand >> kUnusedBits == (Traits::kFractionMask << 1 | 1) &&
                      (value.significand << (64 - kUnusedBits)) >= kHalf);
  const TUint128 shifted = wide::ShiftRightJamming({value.significand, 0}, kUnusedBits + 1 - field);
  std::uint64_t kept = shifted.high;
  if (shifted.low != 0) flags |= kFloatInexact | (tiny ? kFloatUnderflow : 0);
  if (RoundsUp(kept, shifted.low)) ++kept;  // 2^52 is the smallest normal
  return std::bit_cast<double>(sign | kept);
}

TExtended Add(TExtended a, TExtended b, TFloatFlags& flags) { return AddMagnitudes(a, b, false, flags); }

TExtended Subtract(TExtended a, TExtended b, TFloatFlags& flags) {
  return AddMagnitudes(a, b, true, flags);
}

TExtended Multiply(TExtended a, TExtended b, TFloatFlags& flags) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, flags);
  const bool negative = a.Negative() != b.Negative();
  if (a.IsInfinite() || b.IsInfinite()) {
    if (a.IsZero() || b.IsZero()) {
      flags |= kFloatInvalid;
      return kDefaultNaN;
    }
    return TExtended::Infinity(negative);
  }
  if (a.IsZero() || b.IsZero()) return Zero(negative);
  const TFinite x = Unpack(a), y = Unpack(b);
  // (x / 2^63) (y / 2^63) lies in [1, 4): the product's top bit is 127 or 126.
  TUint128 product = wide::Multiply(x.significand, y.significand);
  int exponent = x.exponent + y.exponent + 1;
  if ((product.high & kLeadingBit) == 0) {
    product = wide::ShiftLeft(product, 1);
    --exponent;
  }
  return RoundPack(negative, exponent, product, flags);
}

TExtended Divide(TExtended a, TExtended b, TFloatFlags& flags) {
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b, flags);
  const bool negative = a.Negative() != b.Negative();
  if (a.IsInfinite()) {
    if (b.IsInfinite()) {
      flags |= kFloatInvalid;
      return kDefaultNaN;
    }
    return TExtended::Infinity(negative);
  }
  if (b.IsInfinite()) return Zero(negative);
  if (b.IsZero()) {
    if (a.IsZero()) {
      flags |= kFloatInvalid;
      return kDefaultNaN;
    }
    flags |= kFloatZeroDivide;
    return TExtended::Infinity(negative);
  }
  if (a.IsZero()) return Zero(negative);
  const TFinite x = Unpack(a), y = Unpack(b);
  // A 64-bit quotient with its top bit set: x * 2^63 / y when x >= y,
  // x * 2^64 / y when x < y. The remainder against half the divisor gives
  // the bits below it.
  int exponent = x.exponent - y.exponent;
  TUint128 numerator{x.significand >> 1, x.significand << 63};
  if (x.significand < y.significand) {
    numerator = {x.significand, 0};
    --exponent;
  }
  std::uint64_t remainder;
  const std::uint64_t quotient = wide::Divide(numerator, y.significand, remainder);
  // 2 remainder against the divisor, without overflowing 64 bits.
  std::uint64_t extra = 0;
  if (remainder != 0) {
    const std::uint64_t otherPart = y.significand - remainder;  // 2r > y exactly when r > y - r
    extra = remainder > otherPart ? kHalf | 1 : remainder == otherPart ? kHalf : 1;
  }
  return RoundPack(negative, exponent, quotient, extra, flags);
}

TExtended RoundToInteger(TExtended x, TFloatFlags& flags) {
  if (x.IsNaN()) return PropagateNaN(x, x, flags);
  if (x.IsInfinite() || x.IsZero()) return x;
  const TFinite value = Unpack(x);
  if (value.exponent >= 63) return x;  // no fraction bits
  if (value.exponent < -1) {           // below one half
    flags |= kFloatInexact;
    return Zero(x.Negative());
  }
  // The fraction is the 63 - exponent lowest bits (1 to 64 of them).
  const int fractionBits = 63 - value.exponent;
  const TUint128 shifted = wide::ShiftRightJamming({value.significand, 0}, fractionBits);
  std::uint64_t whole = shifted.high;
  if (shifted.low != 0) flags |= kFloatInexact;
  if (RoundsUp(whole, shifted.low)) ++whole;
  if (whole == 0) return Zero(x.Negative());
  const int shift = std::countl_zero(whole);
  return TExtended::FromParts(whole << shift, -shift, x.Negative());
}

std::uint64_t ToUnsigned(TExtended x) {
  if (x.IsZero()) return 0;
  const TFinite value = Unpack(x);
  return value.significand >> (63 - value.exponent);
}

bool Less(TExtended a, TExtended b) {
  if (a.IsZero() && b.IsZero()) return false;
  if (a.Negative() != b.Negative()) return a.Negative();
  const bool magnitudeLess = a.ExponentField() != b.ExponentField()
                                 ? a.ExponentField() < b.ExponentField()
                                 : a.significand < b.significand;
  const bool equal = a.ExponentField() == b.ExponentField() && a.significand == b.significand;
  if (equal) return false;
  return a.Negative() ? !magnitudeLess : magnitudeLess;
}

double DoubleOperation(char op, double left, double right, TFloatFlags& flags) {
  const TExtended a = FromDouble(left, flags);
  const TExtended b = FromDouble(right, flags);
  switch (op) {
    case '+': return ToDouble(Add(a, b, flags), flags);
    case '-': return ToDouble(Subtract(a, b, flags), flags);
    case '*': return ToDouble(Multiply(a, b, flags), flags);
    case '/': return ToDouble(Divide(a, b, flags), flags);
    default: throw std::invalid_argument("DoubleOperation: not an operator");
  }
}

void RaiseFloatFaults(TFloatFlags flags) {
  if ((flags & kFloatFaults) == 0) [[likely]] return;
  if (flags & kFloatInvalid) throw EInvalidOp();
  if (flags & kFloatZeroDivide) throw EZeroDivide();
  throw EOverflow();
}

}  // namespace tessolo::extended
