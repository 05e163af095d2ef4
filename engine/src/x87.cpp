// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x87.h"

#include "tessolo/failures.h"
#include "tessolo/float_control.h"

namespace tessolo::x87 {

// In AT&T syntax "fsub %st(1), %st" is st(0) = st(0) - st(1): the forms with
// st(0) as destination have the operand order of their Intel spelling.
#define TESSOLO_X87_BINARY(load, instruction, store, result, left, right) \
  ClearPendingFaults();                                                 \
  asm volatile(load " %[rhs]\n\t" load " %[lhs]\n\t"                     \
               instruction " %%st(1), %%st\n\t" store " %[res]\n\t"        \
               "fstp %%st(0)\n\t"                                        \
               "fnstsw %[sw]"                                            \
               : [res] "=m"(result), [sw] "=am"(status)                  \
               : [lhs] "m"(left), [rhs] "m"(right))

// Each case loads right and then left, so left sits in st(0) and right in st(1); the instruction
// computes left op right with a 64-bit significand, the store rounds that to double into result
// and pops, and the final pop empties the stack. The status word read at the end carries the flags
// of both the operation and the rounding.
__attribute__((noinline)) std::uint16_t ToDouble(TOperation operation, double left, double right,
                                                 double& result) noexcept {
  // Starts at 0 so that an operation outside the four cases gives no flags and leaves result
  // unwritten.
  std::uint16_t status = 0;
  switch (operation) {
    case TOperation::kAdd: TESSOLO_X87_BINARY("fldl", "fadd", "fstpl", result, left, right); break;
    case TOperation::kSubtract: TESSOLO_X87_BINARY("fldl", "fsub", "fstpl", result, left, right); break;
    case TOperation::kMultiply: TESSOLO_X87_BINARY("fldl", "fmul", "fstpl", result, left, right); break;
    case TOperation::kDivide: TESSOLO_X87_BINARY("fldl", "fdiv", "fstpl", result, left, right); break;
  }
  return status;
}

#undef TESSOLO_X87_BINARY

// fldt loads all 80 bits, and fstpl rounds them to double and pops, so the stack is empty again on
// return; a value beyond the double range sets the overflow flag here.
__attribute__((noinline)) std::uint16_t RoundToDouble(long double value, double& result) noexcept {
  std::uint16_t status;
  ClearPendingFaults();
  asm volatile("fldt %[value]\n\tfstpl %[res]\n\tfnstsw %[sw]"
               : [res] "=m"(result), [sw] "=am"(status)
               : [value] "m"(value));
  return status;
}

void RaiseFault(std::uint16_t status) {
  // Reset first, so that no fault flag stays pending; ClearPendingFaults relies on this to skip
  // fnclex.
  ResetFloatingPoint();
  // Invalid is checked before zero divide, and any other status is reported as overflow.
  if (status & kInvalid) throw EInvalidOp();
  if (status & kZeroDivide) throw EZeroDivide();
  throw EOverflow();
}

}  // namespace tessolo::x87
