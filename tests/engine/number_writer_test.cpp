// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "bits.h"
#include "tessolo/float_traits.h"
#include "tessolo/number_writer.h"

namespace tessolo {
namespace {

using testing::Bits;
using testing::Hex;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct TWriterRow {
  double value;
  const char* text;
};

const TWriterRow kWriter[] = {
    {5, "5"},
    {-2.5, "-2.5"},
    {0x1.999999999999ap-4, "0.1"},
    {0x1.5555555555555p-2, "0.333333333333333"},
    {0x1.5555555555555p-1, "0.666666666666667"},
    {0x1.2492492492492p-3, "0.142857142857143"},
    {100, "100"},
    {1e14, "100000000000000"},
    {999999999999999, "999999999999999"},
    {0x1.c6bf52633ffffp+49, "1E15"},  // nearest to 999999999999999.9
    {1e15, "1E15"},
    {1e16, "1E16"},
    {1234567890123456, "1.23456789012346E15"},
    {123456789012345680.0, "1.23456789012346E17"},
    {0x1.2d687e4189375p+20, "1234567.891"},
    {-0x1.34a456d5cfaadp+10, "-1234.5678"},
    {0x1.3333333333334p-2, "0.3"},  // 0.1 + 0.2
    // Two-stage rounding: an exact half in the 16th digit is raised, and so
    // is 1.00000000000014499512..., whose 18-digit form ends in 500.
    {100000000000000.5, "100000000000001"},
    {0x1.000000000028dp+0, "1.00000000000015"},
    {0x1.a36e2eb1c432dp-14, "0.0001"},
    {0x1.a36e2eb1c432cp-14, "0.0001"},  // nearest to 0.000099999999999999995
    {0x1.02e4b6ce5dc68p-13, "0.00012345"},
    {0x1.4f8b588e368f1p-17, "1E-5"},
    {-0x1.4f8b588e368f1p-17, "-1E-5"},
    {0x1.0c6f7a0b5ed8dp-20, "1E-6"},
    {0x1.b7cdfd9d7bdbbp-34, "1E-10"},
    {0x1.249ad2594c37dp+332, "1E100"},
    {0x1.1eb2d66005835p+997, "1.5E300"},
    {0x1.fffffffffffffp+1023, "1.79769313486232E308"},
    {0x1.00aaa1df116bfp-877, "9.95E-265"},
    {0x0.012688b70e62bp-1022, "9.99999999999997E-311"},  // nearest to 1E-310
    {0x0.0000000000001p-1022, "4.94065645841247E-324"},
    {-0x1.fffffffffffffp+1023, "-1.79769313486232E308"},
    {0, "0"},
    {-0.0, "0"},
    {kInf, "INF"},
    {-kInf, "INF"},
};

TEST(GeneralNumberText, Table) {
  for (const TWriterRow& row : kWriter) {
    SCOPED_TRACE(Hex(row.value));
    EXPECT_EQ(GeneralNumberText(row.value, '.'), row.text);
  }
}

TEST(GeneralNumberText, WritesTheGivenDecimalMark) {
  EXPECT_EQ(GeneralNumberText(0x1.999999999999ap-4, ','), "0,1");
  EXPECT_EQ(GeneralNumberText(-2.5, ','), "-2,5");
  EXPECT_EQ(GeneralNumberText(123456789012345680.0, ','), "1,23456789012346E17");
  EXPECT_EQ(GeneralNumberText(1e16, ','), "1E16");
}

TEST(GeneralNumberText, LongestTextFitsItsBound) {
  const std::string text = GeneralNumberText(std::strtod("-1.23456789012345E-307", nullptr), '.');
  EXPECT_EQ(text, "-1.23456789012345E-307");
  EXPECT_EQ(text.size(), kMaxGeneralNumberText);
}

// The digits of x correctly rounded to 15 significant digits, in the
// general format, from the C library's exact conversion: the oracle.
std::string Rounded15(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(x));
  std::string digits;
  for (const char* p = buffer; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  // X in |x| = 0.D * 10^X.
  const int decimalExponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = x < 0 ? "-" : "";
  if (decimalExponent > 15 || decimalExponent < -3) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text.append(".").append(digits, 1);
    text.append("E").append(std::to_string(decimalExponent - 1));
  } else if (decimalExponent >= 1) {
    std::string whole = digits.substr(0, std::min<std::size_t>(decimalExponent, digits.size()));
    whole.resize(decimalExponent, '0');
    text += whole;
    if (digits.size() > static_cast<std::size_t>(decimalExponent)) {
      text.append(".").append(digits, decimalExponent);
    }
  } else {
    text.append("0.").append(-decimalExponent, '0').append(digits);
  }
  return text;
}

// The exact digits from the 16th on, as a fraction of a unit in the 15th.
double BeyondFifteenthDigit(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.30e", std::fabs(x));
  std::string fraction = "0.";
  fraction.append(buffer + 16, buffer + 32);
  return std::strtod(fraction.c_str(), nullptr);
}

// Where the writer departs from correct rounding, the exact digits lie
// within a hair of the half (two-stage rounding and the error of the
// extended scaling), never anywhere else.
void ExpectCorrectlyRoundedOrNearAHalf(double x) {
  const std::string expected = Rounded15(x);
  const std::string actual = GeneralNumberText(x, '.');
  if (actual != expected) {
    EXPECT_NEAR(BeyondFifteenthDigit(x), 0.5, 1e-3)
        << Hex(x) << ": " << actual << " vs " << expected;
  }
}

// The decimal exponent estimate e * 19728 / 65536 + 1 is off by one for
// some binary exponents; the corrections must mend every one of them, at
// both ends of each binade.
TEST(GeneralNumberText, EveryBinaryExponent) {
  for (int exponent = TDoubleTraits::kSubnormalExponent; exponent <= TDoubleTraits::kMaxExponent; ++exponent) {
    const double low = std::ldexp(1.0, exponent);
    const double high =
        exponent == TDoubleTraits::kMaxExponent ? 0x1.fffffffffffffp+1023 : std::nextafter(2 * low, 0.0);
    SCOPED_TRACE(exponent);
    ExpectCorrectlyRoundedOrNearAHalf(low);
    ExpectCorrectlyRoundedOrNearAHalf(high);
  }
}

TEST(GeneralNumberText, PowersOfTenAndTheirNeighbours) {
  for (int k = -323; k <= 308; ++k) {
    const double power = std::strtod(("1E" + std::to_string(k)).c_str(), nullptr);
    SCOPED_TRACE(k);
    for (double x : {power, std::nextafter(power, 0.0), std::nextafter(power, kInf)}) {
      ExpectCorrectlyRoundedOrNearAHalf(x);
    }
  }
}

TEST(GeneralNumberText, SeededRandomDoubles) {
  std::mt19937_64 random(42);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::bit_cast<double>(random());
    if (!std::isfinite(x)) continue;
    ExpectCorrectlyRoundedOrNearAHalf(x);
  }
}

}  // namespace
}  // namespace tessolo
