// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tessolo/extended.h"
#include "tessolo/failures.h"
#include "tessolo/power_of_ten.h"

namespace tessolo {
namespace {

// The extended value nearest to 10^k, k >= 0: the exact power as a big
// integer (32-bit limbs, lowest first), its top 64 bits rounded to nearest
// with ties to even by the bits below them.
TExtended NearestExtended(int k) {
  std::vector<std::uint32_t> limbs{1};
  for (int i = 0; i < k; ++i) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  const int bits = 32 * static_cast<int>(limbs.size()) - std::countl_zero(limbs.back());
  auto bit = [&](int index) { return index >= 0 && (limbs[index / 32] >> (index % 32) & 1) != 0; };
  std::uint64_t top = 0;
  for (int index = bits - 1; index >= bits - 64; --index) top = top << 1 | (bit(index) ? 1 : 0);
  bool below = false;  // any bit under the half
  for (int index = bits - 66; index >= 0 && !below; --index) below = bit(index);
  const bool half = bit(bits - 65);
  int power = bits - 64;
  if (half && (below || (top & 1) != 0) && ++top == 0) {
    top = std::uint64_t{1} << 63;
    ++power;
  }
  return TExtended::FromParts(top, power);
}

TExtended Extended(std::uint64_t n) { return extended::FromInteger(n); }

TExtended Quotient(TExtended a, TExtended b) {
  TFloatFlags flags = 0;
  return extended::Divide(a, b, flags);
}

// 1 * 10^k takes a single table entry when k is one of 0..31, 32 i or
// 512 i, so the scaling gives that entry (or 1 divided by it) as it is.
TEST(ScaleByPowerOfTen, TableEntriesAreTheNearestExtendedPowers) {
  std::vector<int> single;
  for (int i = 0; i < 32; ++i) single.push_back(i);
  for (int i = 1; i < 16; ++i) single.push_back(32 * i);
  for (int i = 1; i < 10; ++i) single.push_back(512 * i);
  for (int k : single) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ScaleByPowerOfTen(Extended(1), k), NearestExtended(k));
    EXPECT_EQ(ScaleByPowerOfTen(Extended(1), -k), Quotient(Extended(1), NearestExtended(k)));
  }
}

// n = 512 a + 32 b + c: multiply by small[c], then middle[b], then
// large[a], each product rounded to extended; divide likewise for -n.
// (A step by 10^0 is exact, so the oracle may take it.)
TEST(ScaleByPowerOfTen, ThreeRoundedStepsInTableOrder) {
  for (int n : {4129, 5119 - 4608, 1234, 33, 4608 + 31}) {
    SCOPED_TRACE(n);
    TExtended product = Extended(3);
    TExtended quotient = Extended(3);
    TFloatFlags flags = 0;
    for (int k : {n % 32, n % 512 / 32 * 32, n / 512 * 512}) {
      product = extended::Multiply(product, NearestExtended(k), flags);
      quotient = extended::Divide(quotient, NearestExtended(k), flags);
    }
    EXPECT_EQ(ScaleByPowerOfTen(Extended(3), n), product);
    EXPECT_EQ(ScaleByPowerOfTen(Extended(3), -n), quotient);
  }
}

TEST(ScaleByPowerOfTen, Limits) {
  const TExtended kInf = TExtended::Infinity();
  const TExtended kZero = Extended(0);
  EXPECT_EQ(ScaleByPowerOfTen(Extended(7), 0), Extended(7));
  EXPECT_EQ(ScaleByPowerOfTen(kZero, 5120), kInf);
  EXPECT_EQ(ScaleByPowerOfTen(Extended(1), 1 << 30), kInf);
  EXPECT_EQ(ScaleByPowerOfTen(NearestExtended(200), -5120), kZero);
  EXPECT_FALSE(ScaleByPowerOfTen(Extended(1), -5120).Negative());
  EXPECT_THROW(ScaleByPowerOfTen(Extended(1), 4933), EOverflow);
  EXPECT_TRUE(extended::Less(NearestExtended(4931), ScaleByPowerOfTen(Extended(1), 4932)));
  EXPECT_THROW(ScaleByPowerOfTen(Extended(1), 5119), EOverflow);
  // Below the extended range: subnormal, then zero, without a fault.
  EXPECT_TRUE(extended::Less(kZero, ScaleByPowerOfTen(Extended(1), -4940)));
  EXPECT_EQ(ScaleByPowerOfTen(Extended(1), -4960), kZero);
}

}  // namespace
}  // namespace tessolo
