// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// 128-bit unsigned integers for the extended arithmetic: the product of two
// 64-bit significands and the quotient of a 128-bit numerator by a 64-bit
// divisor. The compiler's unsigned __int128 where it has one; elsewhere
// (32-bit targets), or with TESSOLO_NO_INT128 defined, 32-bit halves.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(TESSOLO_NO_INT128)
#define TESSOLO_HAS_INT128 1
#else
#define TESSOLO_HAS_INT128 0
#endif

namespace tessolo::wide {

struct TUint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

inline bool operator<(TUint128 a, TUint128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

inline TUint128 Add(TUint128 a, TUint128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

inline TUint128 Subtract(TUint128 a, TUint128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// value << count, for count from 0 to 127.
inline TUint128 ShiftLeft(TUint128 value, int count) {
  if (count == 0) return value;
  if (count >= 64) return {value.low << (count - 64), 0};
  return {value.high << count | value.low >> (64 - count), value.low << count};
}

// value >> count with the bits shifted out ORed into the lowest bit, so
// that what was lost still counts for rounding; any count from 0 up.
inline TUint128 ShiftRightJamming(TUint128 value, int count) {
  if (count == 0) return value;
  if (count >= 128) return {0, (value.high | value.low) != 0 ? 1u : 0u};
  if (count >= 64) {
    const int inner = count - 64;
    const std::uint64_t lost = (inner == 0 ? 0 : value.high << (64 - inner)) | value.low;
    return {0, value.high >> inner | (lost != 0 ? 1 : 0)};
  }
  const std::uint64_t lost = value.low << (64 - count);
  return {value.high >> count,
          (value.high << (64 - count) | value.low >> count) | (lost != 0 ? 1 : 0)};
}

inline int CountLeadingZeros(TUint128 value) {
  return value.high != 0 ? std::countl_zero(value.high) : 64 + std::countl_zero(value.low);
}

#if TESSOLO_HAS_INT128
__extension__ typedef unsigned __int128 TNative;

inline TUint128 Multiply(std::uint64_t a, std::uint64_t b) {
  const TNative product = static_cast<TNative>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// numerator / divisor and its remainder, for numerator.high < divisor.
inline std::uint64_t Divide(TUint128 numerator, std::uint64_t divisor, std::uint64_t& remainder) {
  const TNative wide = static_cast<TNative>(numerator.high) << 64 | numerator.low;
  const auto quotient = static_cast<std::uint64_t>(wide / divisor);
  remainder = static_cast<std::uint64_t>(wide - static_cast<TNative>(quotient) * divisor);
  return quotient;
}
#else
inline TUint128 Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highHigh = aHigh * bHigh;
  // The middle column: at most 3 * (2^32 - 1), so it fits with its carry.
  const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFF) + (lowHigh & 0xFFFFFFFF);
  return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// numerator / divisor and its remainder, for numerator.high < divisor:
// long division in base 2^32 (Knuth's algorithm D with two digits of
// quotient), the divisor first normalised so that its top bit is set.
inline std::uint64_t Divide(TUint128 numerator, std::uint64_t divisor, std::uint64_t& remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  numerator = ShiftLeft(numerator, shift);
  const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFF;
  const std::uint64_t numeratorHigh = numerator.high;
  const std::uint64_t digit1 = numerator.low >> 32, digit0 = numerator.low & 0xFFFFFFFF;

  // One quotient digit of (top * 2^32 + next) / divisor, top < divisor.
  auto digitOf = [&](std::uint64_t top, std::uint64_t next, std::uint64_t& rest) {
    std::uint64_t q = top / divisorHigh;
    std::uint64_t r = top - q * divisorHigh;
    while (q >= kBase || q * divisorLow > (r << 32 | next)) {
      --q;
      r += divisorHigh;
      if (r >= kBase) break;
    }
    rest = (top << 32 | next) - q * divisor;
    return q;
  };
  std::uint64_t rest1, rest0;
  const std::uint64_t q1 = digitOf(numeratorHigh, digit1, rest1);
  const std::uint64_t q0 = digitOf(rest1, digit0, rest0);
  remainder = rest0 >> shift;
  return q1 << 32 | q0;
}
#endif

}  // namespace tessolo::wide
