// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two floating-point formats of the engine, named once: IEEE 754
// binary64 (double), in which every value is stored, and the 80-bit
// extended format (TExtended, tessolo/extended.h), in which every step is
// computed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tessolo {

// binary64: 1 sign bit, an 11-bit biased exponent and a 52-bit fraction;
// the leading 1 of a normal value is implicit (53 significant bits).
struct TDoubleTraits {
  using TBits = std::uint64_t;

  // 53 significant bits less the implicit one: 52.
  static constexpr int kFractionBits = std::numeric_limits<double>::digits - 1;
  // 64 bits less the sign and the fraction: 11.
  static constexpr int kExponentBits = 64 - 1 - kFractionBits;
  // 2^11 - 1 = 0x7FF, all ones: the exponent field of the infinities and NaNs.
  static constexpr int kExponentFieldMax = (1 << kExponentBits) - 1;
  // 2^(11 - 1) - 1 = 1023: the field of 1.0, so that the fields 1 to 0x7FE
  // of the normal values stand for the binary exponents -1022 to 1023.
  static constexpr int kExponentBias = (1 << (kExponentBits - 1)) - 1;
  static constexpr int kMaxExponent = kExponentFieldMax - 1 - kExponentBias;  // 1023
  static constexpr int kMinNormalExponent = 1 - kExponentBias;                // -1022
  // Field 0 holds the subnormals, fraction * 2^(-1022 - 52): the exponent
  // of their lowest bit, -1074, that of the smallest subnormal.
  static constexpr int kSubnormalExponent = kMinNormalExponent - kFractionBits;

  // Bit 63, above the exponent and the fraction.
  static constexpr TBits kSignMask = TBits{1} << (kExponentBits + kFractionBits);
  // 0x7FF0'0000'0000'0000: the exponent field in place.
  static constexpr TBits kExponentMask = TBits{kExponentFieldMax} << kFractionBits;
  static constexpr TBits kFractionMask = (TBits{1} << kFractionBits) - 1;
};

static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "double must be IEEE 754 binary64");
// numeric_limits counts exponents for a significand in [0.5, 1), one above
// ours; its smallest subnormal is 2^(min_exponent - digits).
static_assert(std::numeric_limits<double>::max_exponent == TDoubleTraits::kMaxExponent + 1 &&
              std::numeric_limits<double>::min_exponent == TDoubleTraits::kMinNormalExponent + 1 &&
              std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits ==
                  TDoubleTraits::kSubnormalExponent);

// Extended: 1 sign bit, a 15-bit exponent biased by 16383 and a 64-bit
// significand whose leading bit is explicit, so that a subnormal double is
// a normal extended value.
struct TExtendedTraits {
  static constexpr int kSignificandBits = 64;
  static constexpr int kExponentBits = 15;
  // 2^(15 - 1) - 1 = 16383.
  static constexpr int kExponentBias = (1 << (kExponentBits - 1)) - 1;
  // 1 + 15 + 64 = 80 bits.
  static constexpr std::size_t kValueBytes = (1 + kExponentBits + kSignificandBits) / 8;
  // Rounding to nearest errs by at most half a unit of the 64th bit: a
  // relative error of 2^-64.
  static constexpr double kUnitRoundoff = 0x1p-64;
};

}  // namespace tessolo
