// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The extended arithmetic whose fault flags Tessolo reads. Each checked
// operation is one asm block that computes from memory operands, stores the
// rounded result and reads the status word, after any pending fault flag
// was cleared, so the optimiser can neither fold, reorder nor drop the
// operation whose flags are read. The functions are not inlined: at a call
// the x87 register stack is empty (System V ABI), so the two registers that
// a block pushes are free.
#pragma once

#include <cstdint>

#include "tessolo/float_traits.h"  // pins long double to the x87 format

namespace tessolo::x87 {

// Exception flags of the status word, bits 0 to 5 (and the mask bits of
// the control word, at the same places).
inline constexpr std::uint16_t kInvalid = 0x01;
inline constexpr std::uint16_t kDenormal = 0x02;
inline constexpr std::uint16_t kZeroDivide = 0x04;
inline constexpr std::uint16_t kOverflow = 0x08;
inline constexpr std::uint16_t kUnderflow = 0x10;
inline constexpr std::uint16_t kInexact = 0x20;
inline constexpr std::uint16_t kAllFlags = 0x3F;
// The conditions that are faults.
inline constexpr std::uint16_t kFaults = kInvalid | kZeroDivide | kOverflow;

enum class TOperation { kAdd, kSubtract, kMultiply, kDivide };

// left op right with a 64-bit significand, then rounded to double into
// result. Gives the status word.
std::uint16_t ToDouble(TOperation operation, double left, double right, double& result) noexcept;
// value rounded to double into result.
std::uint16_t RoundToDouble(long double value, double& result) noexcept;

// A chain of extended steps whose flags are read at its end: clear any
// pending fault flag, take the steps, read the status word. Every piece is
// a volatile asm with the value passing through st(0), so they keep their
// order.
inline std::uint16_t StatusWord() noexcept {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=am"(status));
  return status;
}
// Every fault resets the unit, so no fault flag is pending here unless code
// outside the engine left one; fnclex is slow, so it runs only then.
inline void ClearPendingFaults() noexcept {
  if (StatusWord() & kFaults) [[unlikely]] {
    asm volatile("fnclex");
  }
}
// value * factor and value / factor, rounded to extended.
inline long double MultiplyStep(long double value, long double factor) noexcept {
  asm volatile("fmul %%st(1), %%st" : "+t"(value) : "u"(factor));
  return value;
}
inline long double DivideStep(long double value, long double factor) noexcept {
  asm volatile("fdiv %%st(1), %%st" : "+t"(value) : "u"(factor));
  return value;
}

// value rounded to an integer by the current rounding mode (nearest, ties
// to even).
inline long double RoundToInteger(long double value) noexcept {
  asm("frndint" : "+t"(value));
  return value;
}

// Throws the failure of the first fault among the status flags, after
// resetting the floating-point unit; does nothing when none is set.
void RaiseFault(std::uint16_t status);
inline void CheckFaults(std::uint16_t status) {
  if (status & kFaults) [[unlikely]] RaiseFault(status);
}

}  // namespace tessolo::x87
