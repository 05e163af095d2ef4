// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "bits.h"
#include "tessolo/evaluator.h"
#include "tessolo/failures.h"
#include "tessolo/number_reader.h"

namespace tessolo {
namespace {

using testing::Hex;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The double that Evaluate makes of a whole text that is a literal.
double Literal(std::string_view text) { return Evaluate(ExpressionText(text), TVariables{}); }

struct TLiteralRow {
  const char* text;
  double value;
};

// Rows where the double is fixed to the bit.
const TLiteralRow kLiterals[] = {
    {"5", 5},
    {"+5", 5},
    {"005", 5},
    {"-2.5", -2.5},
    {"0.1", 0x1.999999999999ap-4},
    {".5", 0.5},
    {"-.5", -0.5},
    {"5.E3", 5000},
    {"1E5", 100000},
    {"1e5", 100000},
    {"1E+5", 100000},
    {"1E005", 100000},
    {"1E-5", 0x1.4f8b588e368f1p-17},
    {"123456789012345678", 123456789012345680.0},
    // 10^126 in extended lies halfway between two doubles; the tie goes to
    // the even one, one unit above the double nearest to 10^126.
    {"1E126", 0x1.7a2ecc414a040p+418},
    {"2E126", 0x1.7a2ecc414a040p+419},
    {"4E126", 0x1.7a2ecc414a040p+420},
    {"8E126", 0x1.7a2ecc414a040p+421},
    {"1.7976931348623157E308", 0x1.fffffffffffffp+1023},
    {"1E-320", 0x0.00000000007e8p-1022},
    {"3E-324", 0x0.0000000000001p-1022},
    {"2E-324", 0},
    {"1E-400", 0},
    {"1E-5000", 0},
    {"1E-6000", 0},
    {"E5", 0},
    {"e-3", 0},
    {".E2", 0},
    {"+E2", 0},
    {"E+1", 0},
    {"-E5", -0.0},
    {"-0", -0.0},
    {"1E5120", kInf},
    {"1E6000", kInf},
    {"0E6000", kInf},
    {"1E4294967297", kInf},
    {"-1E6000", -kInf},
    {"-0E-6000", -0.0},
    // 19 digits fit exactly; the 20th is rounded in.
    {"9999999999999999999", 1e19},
    {"18446744073709551615", 0x1p64},
};

TEST(ReadNumber, LiteralsGiveTheirDoubleBitForBit) {
  for (const TLiteralRow& row : kLiterals) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Hex(Literal(row.text)), Hex(row.value));
  }
}

TEST(ReadNumber, FractionDigitsCountAgainstTheExponent) {
  const std::string text = "0." + std::string(129, '0') + "1E130";
  ASSERT_EQ(text.size(), 136u);
  EXPECT_EQ(Hex(Literal(text)), Hex(1));
}

TEST(ReadNumber, ValueIsExtendedBeforeItIsADouble) {
  const std::optional<TExtended> value = ReadNumber(ExpressionText(" 12"));
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, extended::FromInteger(12));
  // 1E4932 fits the extended format, not a double: the extended value
  // nearest to it (as the C library's strtold gives it on x86).
  EXPECT_EQ(ReadNumber(ExpressionText("1E4932")).value(),
            TExtended::FromParts(0xD72CB2A95C7EF6CD, 16320));
  // More than 19 digits accumulate in extended, each step rounded: 10 times
  // 12345678901234567890 is 123456789012345678900 exactly in 64 bits, and
  // the last digit is rounded in (the extended 123456789012345678900 + 1).
  EXPECT_EQ(ReadNumber(ExpressionText("123456789012345678901")).value(),
            TExtended::FromParts(0xD629D3F025E6CD86, 3));
}

TEST(ReadNumber, TextsThatAreNotNumbers) {
  for (const char* text :
       {"5.", ".", "-", "+", "E", "1E", "1E+", "1.5e", "5.e", "1,5", "1 000", "12 ", "- 5",
        "--5", "+-5", "$10", "1.2.3", "1E2E3", "12abc", "0x10", "", "   ", "1E+-5", "1\xB9",
        "\xA0" "1", "1e5.0"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadNumber(ExpressionText(text)).has_value());
  }
}

TEST(ReadNumber, ScalingBeyondTheExtendedRangeOverflows) {
  for (const char* text : {"1E5000", "1E5119", "-1E5000", "99999E4928"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ReadNumber(ExpressionText(text)), EOverflow);
  }
}

TEST(ReadNumber, LiteralBeyondTheDoubleRangeOverflowsWhenRounded) {
  for (const char* text : {"1E309", "1E400", "1E4932", "-1E309", "1.797693134862316E308"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ReadNumber(ExpressionText(text)).has_value());
    EXPECT_THROW(Literal(text), EOverflow);
  }
  // Just below the rounding limit stays the largest double.
  EXPECT_EQ(Literal("1.7976931348623158E308"), 0x1.fffffffffffffp+1023);
}

// Seeded literals of up to 19 significant digits against the C library's
// correctly rounded strtod: the two roundings (extended, then double) may
// only ever land one unit away, and do so rarely.
TEST(ReadNumber, AgreesWithCorrectRoundingWithinOneUnit) {
  std::mt19937_64 random(20261215);
  int differences = 0;
  constexpr int kCases = 100000;
  for (int i = 0; i < kCases; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::string text;
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(random() % (text.size() + 1)), '.');
    if (text.back() == '.') text += '0';
    text.append("E").append(std::to_string(static_cast<int>(random() % 589) - 300));
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    const double actual = Literal(text);
    if (actual != expected) {
      ++differences;
      EXPECT_TRUE(actual == std::nextafter(expected, kInf) ||
                  actual == std::nextafter(expected, -kInf))
          << Hex(actual) << " vs " << Hex(expected);
    }
  }
  EXPECT_LT(differences, kCases / 1000);
}

}  // namespace
}  // namespace tessolo
