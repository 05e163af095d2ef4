// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine's extended arithmetic against the x87 unit: every operation
// on tables of edge values and on seeded random operands, results bit for
// bit and exception flags alike. TESSOLO_ORACLE_OPERATIONS sets the number
// of random operations (3,000,000 by default; the long run takes
// 100,000,000 or more) and TESSOLO_ORACLE_SEED their seed.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tessolo/extended.h"
#include "x87_oracle.h"

namespace tessolo {
namespace {

// Same order as EngineOperation's switch; random draws pick from it with Below(4).
constexpr char kOperators[] = {'+', '-', '*', '/'};
constexpr std::uint16_t kSignBit = TExtended::kSignBit;

// Prints the sign and exponent field, then the 64-bit significand, both in hex, so a report shows
// the exact bits.
std::string Show(TExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signExponent, x.significand);
  return text;
}
std::string Show(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%016" PRIX64, std::bit_cast<std::uint64_t>(x));
  return text;
}

// Counts the operations compared and reports the first disagreements.
class TComparison {
 public:
  // Values are compared by bit pattern, not with ==, so NaN payloads, the sign of zero and the
  // sign of infinity must match as well. For doubles High is 0 on both sides, leaving only the 64
  // bits. The x87 status word is cut to x87::kComparedFlags before its flags are set against the
  // engine's.
  template <typename TValue>
  void Check(const std::string& what, TValue engine, TFloatFlags engineFlags, TValue hardware,
             std::uint16_t status) {
    ++count_;
    const bool sameValue = std::bit_cast<std::uint64_t>(Bits(engine)) ==
                               std::bit_cast<std::uint64_t>(Bits(hardware)) &&
                           High(engine) == High(hardware);
    const auto hardwareFlags = static_cast<TFloatFlags>(status & x87::kComparedFlags);
    if (sameValue && engineFlags == hardwareFlags) return;
    // Every mismatch is counted, but only the first 20 are reported.
    if (++mismatches_ <= 20) {
      ADD_FAILURE() << what << ": engine " << Show(engine) << " flags " << int{engineFlags}
                    << ", x87 " << Show(hardware) << " flags " << int{hardwareFlags};
    }
  }
  long long Count() const { return count_; }
  long long Mismatches() const { return mismatches_; }

 private:
  // Overloads that let Check treat both types alike: Bits gives a double's 64 bits or an
  // extended's significand, High gives 0 or the extended's sign and exponent field.
  static std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
  static std::uint64_t Bits(TExtended x) { return x.significand; }
  static std::uint16_t High(double) { return 0; }
  static std::uint16_t High(TExtended x) { return x.signExponent; }
  long long count_ = 0;
  long long mismatches_ = 0;
};

std::string Describe(char op, double a, double b) { return Show(a) + " " + op + " " + Show(b); }
std::string Describe(char op, TExtended a, TExtended b) {
  return Show(a) + " " + op + " " + Show(b);
}

// Runs one operation on two doubles in the engine and on the x87 unit, the engine starting from
// cleared flags, and passes both results with their flags to Check.
void CompareDoubleOperation(TComparison& comparison, char op, double a, double b) {
  TFloatFlags flags = 0;
  const double engine = extended::DoubleOperation(op, a, b, flags);
  double hardware;
  const std::uint16_t status = x87::DoubleOperation(op, a, b, hardware);
  comparison.Check("double " + Describe(op, a, b), engine, flags, hardware, status);
}

// Any op other than '+', '-' or '*' is taken as division.
TExtended EngineOperation(char op, TExtended a, TExtended b, TFloatFlags& flags) {
  switch (op) {
    case '+': return extended::Add(a, b, flags);
    case '-': return extended::Subtract(a, b, flags);
    case '*': return extended::Multiply(a, b, flags);
    default: return extended::Divide(a, b, flags);
  }
}

void CompareExtendedOperation(TComparison& comparison, char op, TExtended a, TExtended b) {
  TFloatFlags flags = 0;
  const TExtended engine = EngineOperation(op, a, b, flags);
  TExtended hardware;
  const std::uint16_t status = x87::ExtendedOperation(op, a, b, hardware);
  comparison.Check("extended " + Describe(op, a, b), engine, flags, hardware, status);
}

// Checks two roundings of the same extended, to a double and to an integer in extended; flags is
// cleared between them so the second check sees only its own flags.
void CompareConversions(TComparison& comparison, TExtended x) {
  TFloatFlags flags = 0;
  const double engineDouble = extended::ToDouble(x, flags);
  double hardwareDouble;
  std::uint16_t status = x87::ToDouble(x, hardwareDouble);
  comparison.Check("to double " + Show(x), engineDouble, flags, hardwareDouble, status);
  flags = 0;
  const TExtended engine = extended::RoundToInteger(x, flags);
  TExtended hardware;
  status = x87::RoundToInteger(x, hardware);
  comparison.Check("round to integer " + Show(x), engine, flags, hardware, status);
}

void CompareFromDouble(TComparison& comparison, double x) {
  TFloatFlags flags = 0;
  const TExtended engine = extended::FromDouble(x, flags);
  TExtended hardware;
  const std::uint16_t status = x87::FromDouble(x, hardware);
  comparison.Check("from double " + Show(x), engine, flags, hardware, status);
}

double Double(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// Doubles at the edges: zeros, subnormals, the normal range's ends, the
// infinities, quiet and signalling NaNs, neighbours of 1 and of powers of
// two, and values whose products and quotients fall on ties.
std::vector<double> EdgeDoubles() {
  // Each magnitude is used with its sign bit clear and set below, so the 36 entries give 72
  // doubles.
  const std::uint64_t magnitudes[] = {
      0, 1, 2, 3, 0x000FFFFFFFFFFFFF, 0x0008000000000000, 0x0010000000000000, 0x0010000000000001,
      0x001FFFFFFFFFFFFF, 0x3FF0000000000000, 0x3FF0000000000001, 0x3FEFFFFFFFFFFFFF,
      0x3FF8000000000000, 0x4000000000000000, 0x4008000000000000, 0x4024000000000000,
      0x3FB999999999999A, 0x3FD5555555555555, 0x4340000000000000, 0x4340000000000001,
      0x43E0000000000000, 0x7FE0000000000000, 0x7FEFFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFE,
      0x7FDFFFFFFFFFFFFF, 0x0000000000000800, 0x0000000000000401, 0x3CA0000000000000,
      0x3C90000000000000, 0x7FF0000000000000, 0x7FF8000000000000, 0x7FF8000000000123,
      0x7FFC000000000001, 0x7FF0000000000001, 0x7FF4000000000000, 0x7FF7FFFFFFFFFFFF};
  std::vector<double> values;
  for (const std::uint64_t magnitude : magnitudes) {
    values.push_back(Double(magnitude));
    values.push_back(Double(magnitude | 0x8000000000000000));
  }
  return values;
}

// The braces take the significand first, then the sign and exponent field, the reverse of the
// parameter order.
TExtended Extended(std::uint16_t signExponent, std::uint64_t significand) {
  return {significand, signExponent};
}

// Extended values at the edges: of their own range (subnormals, the
// smallest normal, the largest finite), of the double range seen from
// extended (overflow and underflow thresholds of the second rounding), ties
// at bit 53 and neighbours of 1, the infinities and NaNs.
std::vector<TExtended> EdgeExtendeds() {
  // The exponent field that, with the leading bit set, makes 1; kOne + n with that significand is
  // 2^n.
  constexpr int kOne = TExtended::kExponentBias;
  const TExtended magnitudes[] = {
      Extended(0, 0), Extended(0, 1), Extended(0, 0x7FFFFFFFFFFFFFFF), Extended(0, 0x4000000000000000),
      Extended(1, 0x8000000000000000), Extended(1, 0xFFFFFFFFFFFFFFFF), Extended(2, 0x8000000000000001),
      Extended(0x7FFE, 0xFFFFFFFFFFFFFFFF), Extended(0x7FFE, 0x8000000000000000),
      Extended(0x7FFD, 0xFFFFFFFFFFFFFFFF), Extended(0x7FFF, 0x8000000000000000),
      Extended(0x7FFF, 0xC000000000000000), Extended(0x7FFF, 0xC000000000000123),
      Extended(0x7FFF, 0x8000000000000001), Extended(0x7FFF, 0xBFFFFFFFFFFFFFFF),
      Extended(kOne, 0x8000000000000000), Extended(kOne, 0x8000000000000001),
      Extended(kOne, 0xFFFFFFFFFFFFFFFF), Extended(kOne, 0xC000000000000000),
      Extended(kOne, 0x8000000000000400), Extended(kOne, 0x8000000000000C00),
      Extended(kOne, 0x8000000000000401), Extended(kOne, 0x80000000000003FF),
      Extended(kOne + 62, 0xC000000000000000), Extended(kOne + 63, 0xFFFFFFFFFFFFFFFF),
      Extended(kOne - 1, 0x8000000000000000), Extended(kOne - 1, 0x8000000000000001),
      Extended(kOne + 1, 0xA000000000000000), Extended(kOne + 1, 0xE000000000000000),
      Extended(kOne + 1023, 0xFFFFFFFFFFFFF800), Extended(kOne + 1023, 0xFFFFFFFFFFFFFC00),
      Extended(kOne + 1023, 0xFFFFFFFFFFFFFBFF), Extended(kOne + 1023, 0xFFFFFFFFFFFFFFFF),
      Extended(kOne + 1024, 0x8000000000000000), Extended(kOne - 1022, 0x8000000000000000),
      Extended(kOne - 1023, 0xFFFFFFFFFFFFFFFF), Extended(kOne - 1023, 0xFFFFFFFFFFFFFC00),
      Extended(kOne - 1023, 0xFFFFFFFFFFFFFBFF), Extended(kOne - 1023, 0x8000000000000000),
      Extended(kOne - 1074, 0x8000000000000000), Extended(kOne - 1075, 0x8000000000000000),
      Extended(kOne - 1075, 0x8000000000000001), Extended(kOne - 1076, 0xFFFFFFFFFFFFFFFF),
      Extended(kOne - 1060, 0xC000000000000000), Extended(kOne - 1050, 0x8000000000000800)};
  std::vector<TExtended> values;
  for (const TExtended magnitude : magnitudes) {
    values.push_back(magnitude);
    // Each magnitude is also used with its sign reversed.
    values.push_back(magnitude.Negated());
  }
  return values;
}

// Every ordered pair of edge doubles, a value with itself included, goes through each of the four
// operators, and each edge double through FromDouble; the extended table likewise, plus its two
// conversions.
TEST(X87Differential, EdgeTables) {
  // The hardware must compute in the mode the engine models before any comparison;
  // ReferenceModeComputesInExtended checks that mode.
  x87::SetReferenceMode();
  TComparison comparison;
  const std::vector<double> doubles = EdgeDoubles();
  for (const double a : doubles) {
    CompareFromDouble(comparison, a);
    for (const double b : doubles) {
      for (const char op : kOperators) CompareDoubleOperation(comparison, op, a, b);
    }
  }
  const std::vector<TExtended> extendeds = EdgeExtendeds();
  for (const TExtended a : extendeds) {
    CompareConversions(comparison, a);
    for (const TExtended b : extendeds) {
      for (const char op : kOperators) CompareExtendedOperation(comparison, op, a, b);
    }
  }
  // Halves, on either side of whole numbers, small and near 2^63.
  for (const std::uint64_t whole : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{7},
                                    std::uint64_t{1} << 52, (std::uint64_t{1} << 62) - 1}) {
    // The negated value is checked as well, so ties are met on both sides of zero; the flags from
    // Add itself are not compared.
    for (const int sign : {0, 1}) {
      TFloatFlags flags = 0;
      TExtended x = extended::FromInteger(whole);
      const TExtended half = extended::FromInteger(1);
      x = extended::Add(x, TExtended{half.significand, static_cast<std::uint16_t>(half.signExponent - 1)},
                        flags);
      CompareConversions(comparison, sign ? x.Negated() : x);
    }
  }
  std::printf("edge tables: %lld operations compared\n", comparison.Count());
  EXPECT_EQ(comparison.Mismatches(), 0);
}

// Random operands, drawn so that edges and ties come often.
class TRandomOperands {
 public:
  explicit TRandomOperands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits() { return random_(); }
  // Remainder of one draw, in 0..n-1; n must be positive.
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  // Significand bits: uniform, or runs of ones or zeros with a few random
  // bits at the end, so that the bits below 64 and below 53 are often all
  // ones, all zeros or exactly a half.
  std::uint64_t Pattern() {
    switch (Below(4)) {
      case 0: {
        const int run = Below(64);
        // A run of 0 is handled apart because shifting a 64-bit value by 64 is undefined. Example:
        // run 3 gives 0xE000000000000000, then up to 7 random low bits are or-ed in.
        const std::uint64_t ones = run == 0 ? 0 : ~std::uint64_t{0} << (64 - run);
        return ones | (Bits() & ((std::uint64_t{1} << Below(8)) - 1));
      }
      case 1: {
        const int shift = Below(64);
        // A single set bit at a random place with up to 3 random bits at the bottom.
        return (std::uint64_t{1} << shift) | (Bits() & ((std::uint64_t{1} << Below(4)) - 1));
      }
      // Uniform bits shifted right, so the top bits are zeros.
      case 2: return Bits() >> Below(64);
      default: return Bits();
    }
  }

  double Double() {
    // The sign is drawn on every call; the last case does not use it and only gives non-negative
    // values.
    std::uint64_t sign = Bits() & 0x8000000000000000;
    switch (Below(4)) {
      case 0: return std::bit_cast<double>(Bits());
      case 1: {  // near the ends of the range
        // Exponent field 0..79 or 0x7B0..0x7FF, so zeros, subnormals, infinities and NaNs are all
        // reachable.
        const std::uint64_t field = Below(2) ? static_cast<std::uint64_t>(Below(80))
                                             : static_cast<std::uint64_t>(0x7FF - Below(80));
        return std::bit_cast<double>(sign | field << 52 | (Pattern() & 0x000FFFFFFFFFFFFF));
      }
      case 2: {  // near 1
        // Fields 953..1092, around 1023, the field of 1; Pattern's top 52 bits become the
        // fraction.
        const std::uint64_t field = static_cast<std::uint64_t>(1023 - 70 + Below(140));
        return std::bit_cast<double>(sign | field << 52 | (Pattern() >> 12));
      }
      // Quotients i / j with i below 1000 and j in 1..16, often inexact, giving small ordinary
      // values.
      default: return static_cast<double>(Below(1000)) / (1 + Below(16));
    }
  }

  TExtended Extended() {
    constexpr int kOne = TExtended::kExponentBias;
    int field;
    // Fields: uniform; near 0; near 0x7FFF; within 80 of the double overflow and underflow
    // exponents seen from extended; within 40 of the smallest double subnormal; or near 1.
    switch (Below(6)) {
      case 0: field = Below(0x8000); break;
      case 1: field = Below(80); break;
      case 2: field = 0x7FFF - Below(80); break;
      case 3: field = kOne + (Below(2) ? 1023 : -1022) - 80 + Below(160); break;
      case 4: field = kOne - 1074 - 40 + Below(80); break;
      default: field = kOne - 70 + Below(140); break;
    }
    std::uint64_t significand = Pattern();
    // The explicit leading bit is kept in step with the field: clear when the field is 0, set
    // otherwise.
    if (field == 0) {
      significand &= ~TExtended::kLeadingBit;
    } else {
      significand |= TExtended::kLeadingBit;
    }
    // At field 0x7FFF half the draws become infinity; the rest keep the pattern, with its leading
    // bit set.
    if (field == 0x7FFF && Below(2)) significand = TExtended::kLeadingBit;  // infinity
    return {significand, static_cast<std::uint16_t>(field | (Below(2) ? kSignBit : 0))};
  }

  // A second operand near the first, for cancellations and close ties.
  TExtended Near(TExtended a) {
    if (Below(2)) return Extended();
    // Half the time the second operand is drawn afresh; otherwise its field lies within 70 of a's,
    // clamped to 1..0x7FFE, so it is always finite with its leading bit set.
    int field = a.ExponentField() - 70 + Below(141);
    field = field < 1 ? 1 : field > 0x7FFE ? 0x7FFE : field;
    // Either a's significand with a random run of low bits flipped, to make close values and
    // cancellations, or a fresh pattern.
    std::uint64_t significand = Below(2) ? a.significand ^ (Bits() >> Below(64)) : Pattern();
    return {significand | TExtended::kLeadingBit,
            static_cast<std::uint16_t>(field | (Below(2) ? kSignBit : 0))};
  }

 private:
  std::mt19937_64 random_;
};

long long EnvironmentNumber(const char* name, long long otherwise) {
  const char* text = std::getenv(name);
  // Unset or empty gives the default; other text is read in base 10 by strtoll.
  return text != nullptr && *text != '\0' ? std::strtoll(text, nullptr, 10) : otherwise;
}

TEST(X87Differential, RandomOperations) {
  x87::SetReferenceMode();
  const long long operations = EnvironmentNumber("TESSOLO_ORACLE_OPERATIONS", 3'000'000);
  const auto seed = static_cast<std::uint64_t>(EnvironmentNumber("TESSOLO_ORACLE_SEED", 30));
  TRandomOperands random(seed);
  TComparison comparison;
  // Count rises by one per Check, and the default branch makes three checks, so the count may pass
  // the requested number by up to two. The run also stops once 100 mismatches pile up.
  while (comparison.Count() < operations && comparison.Mismatches() < 100) {
    // Cases 1 and 2 give extended operations half the draws; double operations and conversions
    // take a quarter each.
    switch (random.Below(4)) {
      case 0: {
        // Initializers in one declaration run in order, so a is drawn before b and a seed always
        // gives the same operands.
        const double a = random.Double(), b = random.Double();
        CompareDoubleOperation(comparison, kOperators[random.Below(4)], a, b);
        break;
      }
      case 1:
      case 2: {
        const TExtended a = random.Extended();
        CompareExtendedOperation(comparison, kOperators[random.Below(4)], a, random.Near(a));
        break;
      }
      default:
        CompareConversions(comparison, random.Extended());
        CompareFromDouble(comparison, random.Double());
        break;
    }
  }
  // The seed is printed so a failing run can be repeated through TESSOLO_ORACLE_SEED.
  std::printf("random, seed %" PRIu64 ": %lld operations compared\n", seed, comparison.Count());
  EXPECT_EQ(comparison.Mismatches(), 0);
}

// The reference mode itself: a 64-bit significand keeps 1 + 2^-63, and
// rounding to nearest sends the tie 1 + 2^-64 to the even 1.
TEST(X87Differential, ReferenceModeComputesInExtended) {
  x87::SetReferenceMode();
  // 0x0F3F covers precision, rounding and the six exception masks; 0x033F means all six masked, a
  // 64-bit significand and rounding to nearest.
  EXPECT_EQ(x87::ControlWord() & 0x0F3F, 0x033F);
  const TExtended one = extended::FromInteger(1);
  // The leading bit with field bias - 63 is 2^-63, so 1 + lastBit needs exactly 64 bits;
  // halfLastBit is 2^-64, a tie.
  const TExtended lastBit{TExtended::kLeadingBit, TExtended::kExponentBias - 63};
  const TExtended halfLastBit{TExtended::kLeadingBit, TExtended::kExponentBias - 64};
  TExtended sum;
  x87::ExtendedOperation('+', one, lastBit, sum);
  EXPECT_NE(sum, one);
  x87::ExtendedOperation('+', one, halfLastBit, sum);
  EXPECT_EQ(sum, one);
}

}  // namespace
}  // namespace tessolo
