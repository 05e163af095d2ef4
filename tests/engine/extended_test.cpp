// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The extended arithmetic on every architecture: operations whose results
// and flags the x87 unit gave (tests/engine/x87 compares with the unit
// itself on x86), at ties, carries, cancellations, the ends of the range
// and the special values; and the second rounding to double.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "tessolo/extended.h"
#include "tessolo/failures.h"

namespace tessolo {
namespace {

// Operands and results are raw 80-bit values compared bit for bit. With the exponent biased by
// 0x3FFF and an explicit leading bit, {0x8000000000000000, 0x3FFF} is 1, and exponent 0x3FBF makes
// it 2^-64.
struct TOperationRow {
  const char* name;
  char op;
  TExtended a, b, result;
  TFloatFlags flags;
};

// {significand, signExponent}; flags: 0x01 invalid, 0x04 zero-divide,
// 0x08 overflow, 0x10 underflow, 0x20 inexact.
constexpr TOperationRow kOperations[] = {
    {"tie at bit 64 to even, down", '+', {0x8000000000000000, 0x3FFF}, {0x8000000000000000, 0x3FBF}, {0x8000000000000000, 0x3FFF}, 0x20},
    {"tie at bit 64 to even, up", '+', {0x8000000000000001, 0x3FFF}, {0x8000000000000000, 0x3FBF}, {0x8000000000000002, 0x3FFF}, 0x20},
    {"just above the tie", '+', {0x8000000000000000, 0x3FFF}, {0x8000000000000001, 0x3FBF}, {0x8000000000000001, 0x3FFF}, 0x20},
    {"carry out of the significand", '+', {0xFFFFFFFFFFFFFFFF, 0x3FFF}, {0x8000000000000000, 0x3FBF}, {0x8000000000000000, 0x4000}, 0x20},
    {"cancellation", '-', {0x8000000000000001, 0x3FFF}, {0x8000000000000000, 0x3FFF}, {0x8000000000000000, 0x3FC0}, 0x00},
    {"exact zero difference", '-', {0xC000000000000000, 0x3FFF}, {0xC000000000000000, 0x3FFF}, {0x0000000000000000, 0x0000}, 0x00},
    {"negative zeros", '+', {0x0000000000000000, 0x8000}, {0x0000000000000000, 0x8000}, {0x0000000000000000, 0x8000}, 0x00},
    {"product rounded", '*', {0xFFFFFFFFFFFFFFFF, 0x3FFF}, {0xFFFFFFFFFFFFFFFF, 0x3FFF}, {0xFFFFFFFFFFFFFFFE, 0x4000}, 0x20},
    {"product overflows", '*', {0x8000000000000000, 0x7FFE}, {0x8000000000000000, 0x4000}, {0x8000000000000000, 0x7FFF}, 0x28},
    {"product underflows to a subnormal", '*', {0x8000000000000000, 0x0001}, {0xC000000000000000, 0x3FFC}, {0x1800000000000000, 0x0000}, 0x00},
    {"product below the subnormals", '*', {0x8000000000000000, 0x0001}, {0x8000000000000000, 0x3FB9}, {0x0000000000000000, 0x0000}, 0x30},
    {"subnormal rounds up to the smallest normal", '*', {0xFFFFFFFFFFFFFFFF, 0x0001}, {0xFFFFFFFFFFFFFFFF, 0x3FFE}, {0xFFFFFFFFFFFFFFFE, 0x0001}, 0x20},
    {"one third", '/', {0x8000000000000000, 0x3FFF}, {0xC000000000000000, 0x4000}, {0xAAAAAAAAAAAAAAAB, 0x3FFD}, 0x20},
    {"one tenth", '/', {0x8000000000000000, 0x3FFF}, {0xA000000000000000, 0x4002}, {0xCCCCCCCCCCCCCCCD, 0x3FFB}, 0x20},
    {"division by zero", '/', {0x8000000000000000, 0x3FFF}, {0x0000000000000000, 0x0000}, {0x8000000000000000, 0x7FFF}, 0x04},
    {"zero by zero", '/', {0x0000000000000000, 0x0000}, {0x0000000000000000, 0x8000}, {0xC000000000000000, 0xFFFF}, 0x01},
    {"infinity minus infinity", '-', {0x8000000000000000, 0x7FFF}, {0x8000000000000000, 0x7FFF}, {0xC000000000000000, 0xFFFF}, 0x01},
    {"zero times infinity", '*', {0x0000000000000000, 0x0000}, {0x8000000000000000, 0xFFFF}, {0xC000000000000000, 0xFFFF}, 0x01},
    {"quotient of subnormals", '/', {0x0000000000000003, 0x0000}, {0x4000000000000000, 0x0000}, {0xC000000000000000, 0x3FC2}, 0x00},
    {"quiet NaN passed on", '+', {0xC000000000000123, 0x7FFF}, {0x8000000000000000, 0x3FFF}, {0xC000000000000123, 0x7FFF}, 0x00},
    {"signalling NaN quieted", '*', {0x8000000000000001, 0x7FFF}, {0x8000000000000000, 0x3FFF}, {0xC000000000000001, 0x7FFF}, 0x01},
};

// Only the four operators used in the table are meant; any other character divides.
TExtended Apply(char op, TExtended a, TExtended b, TFloatFlags& flags) {
  switch (op) {
    case '+': return extended::Add(a, b, flags);
    case '-': return extended::Subtract(a, b, flags);
    case '*': return extended::Multiply(a, b, flags);
    default: return extended::Divide(a, b, flags);
  }
}

// In the first row 2^-64 is half the last significand bit of 1, a tie, so the sum stays 1 and only
// inexact is raised; in the second row the odd significand ...01 rounds up to the even ...02. The
// flags start at 0, so the check sees exactly the set the operation raised.
TEST(Extended, OperationsAsTheX87GivesThem) {
  for (const TOperationRow& row : kOperations) {
    SCOPED_TRACE(row.name);
    TFloatFlags flags = 0;
    const TExtended result = Apply(row.op, row.a, row.b, flags);
    // Both the significand and the sign-and-exponent word must match, so a zero with the wrong
    // sign fails its row.
    EXPECT_EQ(result.significand, row.result.significand);
    EXPECT_EQ(result.signExponent, row.result.signExponent);
    EXPECT_EQ(flags, row.flags);
  }
}

// An extended value, the bits of the double it must round to, and the flags that rounding raises.
struct TConversionRow {
  const char* name;
  TExtended x;
  std::uint64_t bits;
  TFloatFlags flags;
};

// 1 + 2^-53 (bit 10 of the significand at exponent 0x3FFF) is half a double's last bit at 1, so it
// ties to even and goes down to 1.0. With bit 11 set as well, the even neighbour is above, so it
// rounds up to 1 + 2^-51. Exponent 0x43FE is 2^1023, the top binade of double.
constexpr TConversionRow kConversions[] = {
    {"tie at bit 53 to even, down", {0x8000000000000400, 0x3FFF}, 0x3FF0000000000000, 0x20},
    {"tie at bit 53 to even, up", {0x8000000000000C00, 0x3FFF}, 0x3FF0000000000002, 0x20},
    {"largest double", {0xFFFFFFFFFFFFF800, 0x43FE}, 0x7FEFFFFFFFFFFFFF, 0x00},
    {"half a unit above the largest double overflows", {0xFFFFFFFFFFFFFC00, 0x43FE}, 0x7FF0000000000000, 0x28},
    {"just below that stays finite", {0xFFFFFFFFFFFFFBFF, 0x43FE}, 0x7FEFFFFFFFFFFFFF, 0x20},
    {"tiny, rounds up to the smallest normal", {0xFFFFFFFFFFFFFC00, 0x3C00}, 0x0010000000000000, 0x20},
    {"smallest subnormal", {0x8000000000000000, 0x3BCD}, 0x0000000000000001, 0x00},
    {"half the smallest subnormal ties to zero", {0x8000000000000000, 0x3BCC}, 0x0000000000000000, 0x30},
    {"above half the smallest subnormal", {0x8000000000000001, 0x3BCC}, 0x0000000000000001, 0x30},
    {"extended subnormal", {0x0000000000001234, 0x8000}, 0x8000000000000000, 0x30},
    {"infinity", {0x8000000000000000, 0xFFFF}, 0xFFF0000000000000, 0x00},
};

// The reverse check skips infinities and NaNs by masking off the sign and comparing with the
// infinity exponent; a finite double must go to extended and back unchanged, raising no flag.
TEST(Extended, SecondRoundingToDouble) {
  for (const TConversionRow& row : kConversions) {
    SCOPED_TRACE(row.name);
    TFloatFlags flags = 0;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(extended::ToDouble(row.x, flags)), row.bits);
    EXPECT_EQ(flags, row.flags);
    // Back to extended, a double is exact.
    if ((row.bits & 0x7FFFFFFFFFFFFFFF) < 0x7FF0000000000000) {
      TFloatFlags none = 0;
      // A separate flags variable keeps the forward rounding's flags out of this check.
      const TExtended back = extended::FromDouble(std::bit_cast<double>(row.bits), none);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(extended::ToDouble(back, none)), row.bits);
      EXPECT_EQ(none, 0);
    }
  }
}

// Each value is built exactly as whole plus one half, then rounded. Halves go to the even
// neighbour, so 1.5 and 2.5 both give 2 and 2^62 - 1 plus a half gives 2^62. Only the halves raise
// inexact.
TEST(Extended, RoundToIntegerTiesToEven) {
  struct TRow {
    std::uint64_t whole;
    bool half;
    std::uint64_t rounded;
  };
  for (const TRow& row : {TRow{0, true, 0}, TRow{1, true, 2}, TRow{2, true, 2}, TRow{7, false, 7},
                          TRow{(std::uint64_t{1} << 62) - 1, true, std::uint64_t{1} << 62}}) {
    SCOPED_TRACE(row.whole);
    TFloatFlags flags = 0;
    TExtended x = extended::FromInteger(row.whole);
    if (row.half) x = extended::Add(x, TExtended::FromParts(TExtended::kLeadingBit, -64), flags);
    // The half must be added exactly, or the rounding under test would start from a value that was
    // already rounded.
    EXPECT_EQ(flags, 0);  // exact
    EXPECT_EQ(extended::ToUnsigned(extended::RoundToInteger(x, flags)), row.rounded);
    EXPECT_EQ(flags, row.half ? kFloatInexact : 0);
  }
}

// The three calls share one flags variable, so the check sees everything the whole chain raised:
// inexact only.
TEST(Extended, DoubleOperationRoundsTwice) {
  TFloatFlags flags = 0;
  // 10/3*3-10 is 0 with a 64-bit significand and to-nearest rounding.
  const double third = extended::DoubleOperation('/', 10, 3, flags);
  const double back = extended::DoubleOperation('*', third, 3, flags);
  EXPECT_EQ(extended::DoubleOperation('-', back, 10, flags), 0);
  EXPECT_EQ(flags, kFloatInexact);
}

// Inexact and underflow throw nothing. Among several faults, invalid wins over zero-divide, and
// zero-divide wins over overflow.
TEST(Extended, FaultsInTheirOrder) {
  EXPECT_NO_THROW(extended::RaiseFloatFaults(kFloatInexact | kFloatUnderflow));
  EXPECT_THROW(extended::RaiseFloatFaults(kFloatInvalid | kFloatZeroDivide | kFloatOverflow), EInvalidOp);
  EXPECT_THROW(extended::RaiseFloatFaults(kFloatZeroDivide | kFloatOverflow), EZeroDivide);
  EXPECT_THROW(extended::RaiseFloatFaults(kFloatOverflow | kFloatInexact), EOverflow);
}

}  // namespace
}  // namespace tessolo
