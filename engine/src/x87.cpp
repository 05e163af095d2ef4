#include "x87.h"

#include "tessolo/failures.h"
#include "tessolo/float_control.h"

namespace tessolo::x87 {

// In AT&T syntax "fsub %st(1), %st" is st(0) = st(0) - st(1): the forms with
// st(0) as destination have the operand order of their Intel spelling.
#define TESSOLO_X87_BINARY(load, instruction, store, out, a, b)   \
  ClearPendingFaults();                                          \
  asm volatile(load " %[rhs]\n\t" load " %[lhs]\n\t"              \
               instruction " %%st(1), %%st\n\t" store " %[res]\n\t" \
               "fstp %%st(0)\n\t"                                 \
               "fnstsw %[sw]"                                     \
               : [res] "=m"(out), [sw] "=am"(status)              \
               : [lhs] "m"(a), [rhs] "m"(b))

__attribute__((noinline)) std::uint16_t ToDouble(TOperation op, double a, double b,
                                                 double& out) noexcept {
  std::uint16_t status = 0;
  switch (op) {
    case TOperation::kAdd: TESSOLO_X87_BINARY("fldl", "fadd", "fstpl", out, a, b); break;
    case TOperation::kSubtract: TESSOLO_X87_BINARY("fldl", "fsub", "fstpl", out, a, b); break;
    case TOperation::kMultiply: TESSOLO_X87_BINARY("fldl", "fmul", "fstpl", out, a, b); break;
    case TOperation::kDivide: TESSOLO_X87_BINARY("fldl", "fdiv", "fstpl", out, a, b); break;
  }
  return status;
}

#undef TESSOLO_X87_BINARY

__attribute__((noinline)) std::uint16_t RoundToDouble(long double v, double& out) noexcept {
  std::uint16_t status;
  ClearPendingFaults();
  asm volatile("fldt %[v]\n\tfstpl %[res]\n\tfnstsw %[sw]"
               : [res] "=m"(out), [sw] "=am"(status)
               : [v] "m"(v));
  return status;
}

void RaiseFault(std::uint16_t status) {
  ResetFloatingPoint();
  if (status & kInvalid) throw EInvalidOp();
  if (status & kZeroDivide) throw EZeroDivide();
  throw EOverflow();
}

}  // namespace tessolo::x87
