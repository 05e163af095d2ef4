// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>
#include <cmath>

#include "tessolo/failures.h"
#include "tessolo/power_of_ten.h"

namespace tessolo {
namespace {

// The extended value nearest to 10^k, from the C library's correctly
// rounded strtold.
long double NearestExtended(int k) {
  return std::strtold(("1E" + std::to_string(k)).c_str(), nullptr);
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
    EXPECT_EQ(ScaleByPowerOfTen(1.0L, k), NearestExtended(k));
    EXPECT_EQ(ScaleByPowerOfTen(1.0L, -k), 1.0L / NearestExtended(k));
  }
}

// n = 512 a + 32 b + c: multiply by small[c], then middle[b], then
// large[a], each product rounded to extended; divide likewise for -n.
// (A step by 10^0 is exact, so the oracle may take it.)
TEST(ScaleByPowerOfTen, ThreeRoundedStepsInTableOrder) {
  for (int n : {4129, 5119 - 4608, 1234, 33, 4608 + 31}) {
    SCOPED_TRACE(n);
    long double product = 3.0L;
    long double quotient = 3.0L;
    for (int k : {n % 32, n % 512 / 32 * 32, n / 512 * 512}) {
      product = product * NearestExtended(k);
      quotient = quotient / NearestExtended(k);
    }
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, n), product);
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, -n), quotient);
  }
}

TEST(ScaleByPowerOfTen, Limits) {
  constexpr long double kInf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(ScaleByPowerOfTen(7.0L, 0), 7.0L);
  EXPECT_EQ(ScaleByPowerOfTen(0.0L, 5120), kInf);
  EXPECT_EQ(ScaleByPowerOfTen(1.0L, 1 << 30), kInf);
  EXPECT_EQ(ScaleByPowerOfTen(1e200L, -5120), 0.0L);
  EXPECT_FALSE(std::signbit(ScaleByPowerOfTen(1.0L, -5120)));
  EXPECT_THROW(ScaleByPowerOfTen(1.0L, 4933), EOverflow);
  EXPECT_GT(ScaleByPowerOfTen(1.0L, 4932), 1e4931L);
  EXPECT_THROW(ScaleByPowerOfTen(1.0L, 5119), EOverflow);
  // Below the extended range: subnormal, then zero, without a fault.
  EXPECT_GT(ScaleByPowerOfTen(1.0L, -4940), 0.0L);
  EXPECT_EQ(ScaleByPowerOfTen(1.0L, -4960), 0.0L);
}

}  // namespace
}  // namespace tessolo
