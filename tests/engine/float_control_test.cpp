// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cfenv>
#include <functional>
#include <limits>

#include "tessolo/evaluator.h"
#include "tessolo/failures.h"
#include "tessolo/float_control.h"

namespace tessolo {
namespace {

// Precision control (bits 8-9) and rounding control (bits 10-11).
constexpr std::uint16_t kPrecisionAndRounding = 0x0F00;

TEST(ResetFloatingPoint, LoadsTheModeAndClearsEveryFlag) {
  std::feraiseexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_INEXACT);
  std::fesetround(FE_UPWARD);
  ResetFloatingPoint();
  EXPECT_FALSE(FloatFaultPending());
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  EXPECT_EQ(FloatControlWord() & kPrecisionAndRounding,
            DefaultFloatControl & kPrecisionAndRounding);
  // The three faults are read from the flags: the hardware must not trap.
  EXPECT_EQ(FloatControlWord() & 0x3F, 0x3F);
  // What the mode does: a 64-bit significand keeps 1 + 2^-63, and rounding
  // to nearest sends the tie 1 + 2^-64 to the even 1.
  volatile long double one = 1.0L;
  volatile long double lastBit = 0x1p-63L;
  EXPECT_NE(one + lastBit, 1.0L);
  EXPECT_EQ(one + lastBit / 2, 1.0L);
}

TEST(ResetFloatingPoint, RunsOnEveryFault) {
  for (const char* text : {"1/0", "0/0", "1E308*10", "1E400", "1E5000"}) {
    SCOPED_TRACE(text);
    std::fesetround(FE_DOWNWARD);
    EXPECT_THROW(Evaluate(ExpressionText(text), TVariables{}), EMathError);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
  }
}

TEST(FloatFaults, UnderflowAndInexactAreNoFaults) {
  ResetFloatingPoint();
  EXPECT_EQ(Evaluate(ExpressionText("1/1E300/1E300"), TVariables{}), 0);
  EXPECT_EQ(Evaluate(ExpressionText("(1E-320)*1"), TVariables{}), 0x0.00000000007e8p-1022);
  EXPECT_FALSE(FloatFaultPending());
}

}  // namespace
}  // namespace tessolo

namespace tessolo {
namespace {

// A fault flag that code outside the engine left pending is not taken for
// a fault of the next operation.
TEST(FloatFaults, StaleFlagFromOutsideIsNoFault) {
  volatile long double zero = 0.0L;
  volatile long double largest = std::numeric_limits<long double>::max();
  volatile long double sink;
  // Each raises its flag in the x87 unit, where the engine reads them.
  const std::function<void()> raisers[] = {[&] { sink = zero / zero; }, [&] { sink = 1 / zero; },
                                           [&] { sink = largest * 2; }};
  for (const auto& raise : raisers) {
    raise();
    ASSERT_TRUE(FloatFaultPending());
    EXPECT_EQ(Evaluate(ExpressionText("2+3"), TVariables{}), 5);
    raise();
    EXPECT_EQ(Evaluate(ExpressionText("2.5E10"), TVariables{}), 2.5e10);
    raise();
    EXPECT_EQ(Evaluate(ExpressionText("1E-5"), TVariables{}), 0x1.4f8b588e368f1p-17);
    ResetFloatingPoint();
  }
}

}  // namespace
}  // namespace tessolo
