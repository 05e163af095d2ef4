// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x87_oracle.h"

#include <cstring>

namespace tessolo::x87 {

namespace {

// The 10 bytes of an extended value as the x87 loads and stores them:
// the significand, then the sign and exponent, little-endian.
struct TMemory {
  // Ten bytes in an array have no padding, so the "m" operand of an asm block covers exactly the
  // 80 bits that fldt reads or fstpt writes.
  unsigned char bytes[10];
};

// Puts the significand in bytes 0 to 7 and the sign and exponent in bytes 8 and 9; FromMemory
// copies the same ranges back, so a round trip keeps every bit.
TMemory ToMemory(TExtended x) {
  TMemory memory;
  std::memcpy(memory.bytes, &x.significand, 8);
  std::memcpy(memory.bytes + 8, &x.signExponent, 2);
  return memory;
}

TExtended FromMemory(const TMemory& memory) {
  TExtended x;
  std::memcpy(&x.significand, memory.bytes, 8);
  std::memcpy(&x.signExponent, memory.bytes + 8, 2);
  return x;
}

}  // namespace

__attribute__((noinline)) void SetReferenceMode() noexcept {
  const std::uint16_t controlWord = 0x037F;
  // fninit resets the unit and empties the register stack before fldcw takes the word from memory;
  // the "memory" clobber stops the compiler from moving loads or stores across the block.
  asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord) : "memory");
}

__attribute__((noinline)) std::uint16_t ControlWord() noexcept {
  std::uint16_t controlWord;
  // fnstcw stores the control word without waiting for pending exceptions, so a test can confirm
  // that the reference mode is still loaded.
  asm volatile("fnstcw %0" : "=m"(controlWord));
  return controlWord;
}

// In AT&T syntax "fsub %st(1), %st" is st(0) = st(0) - st(1): the forms with
// st(0) as destination have the operand order of their Intel spelling.
#define TESSOLO_X87_BINARY(load, instruction, store, result, left, right)            \
  asm volatile("fnclex\n\t" load " %[rhs]\n\t" load " %[lhs]\n\t"                   \
               instruction " %%st(1), %%st\n\t" store " %[res]\n\t"                 \
               "fstp %%st(0)\n\t"                                                   \
               "fnstsw %[sw]"                                                       \
               : [res] "=m"(result), [sw] "=am"(status)                             \
               : [lhs] "m"(left), [rhs] "m"(right))

// The block loads right first and then left, so left is st(0) and right is st(1). For '-' with
// left 5 and right 2, st(0) becomes 3 and fstpl stores 3. The "fstp %st(0)" then pops right,
// leaving the stack empty. fnclex ran first, so the status word holds only this operation's flags.
__attribute__((noinline)) std::uint16_t DoubleOperation(char op, double left, double right,
                                                        double& result) noexcept {
  std::uint16_t status = 0;
  // For any op other than the four, result is left unwritten and the status is 0.
  switch (op) {
    case '+': TESSOLO_X87_BINARY("fldl", "fadd", "fstpl", result, left, right); break;
    case '-': TESSOLO_X87_BINARY("fldl", "fsub", "fstpl", result, left, right); break;
    case '*': TESSOLO_X87_BINARY("fldl", "fmul", "fstpl", result, left, right); break;
    case '/': TESSOLO_X87_BINARY("fldl", "fdiv", "fstpl", result, left, right); break;
  }
  return status;
}

__attribute__((noinline)) std::uint16_t ExtendedOperation(char op, TExtended a, TExtended b,
                                                          TExtended& result) noexcept {
  std::uint16_t status = 0;
  // The operands are copied into contiguous 10-byte buffers because that is what fldt reads.
  const TMemory left = ToMemory(a), right = ToMemory(b);
  TMemory out;
  switch (op) {
    case '+': TESSOLO_X87_BINARY("fldt", "fadd", "fstpt", out, left, right); break;
    case '-': TESSOLO_X87_BINARY("fldt", "fsub", "fstpt", out, left, right); break;
    case '*': TESSOLO_X87_BINARY("fldt", "fmul", "fstpt", out, left, right); break;
    case '/': TESSOLO_X87_BINARY("fldt", "fdiv", "fstpt", out, left, right); break;
  }
  result = FromMemory(out);
  return status;
}

#undef TESSOLO_X87_BINARY

__attribute__((noinline)) std::uint16_t ToDouble(TExtended x, double& result) noexcept {
  std::uint16_t status;
  const TMemory in = ToMemory(x);
  // fstpl rounds the extended value to double under the control word's rounding. The status word
  // then records overflow, underflow or precision for that narrowing alone.
  asm volatile("fnclex\n\tfldt %[value]\n\tfstpl %[res]\n\tfnstsw %[sw]"
               : [res] "=m"(result), [sw] "=am"(status)
               : [value] "m"(in));
  return status;
}

__attribute__((noinline)) std::uint16_t FromDouble(double x, TExtended& result) noexcept {
  std::uint16_t status;
  TMemory out;
  // fldl widens the double and fstpt stores all 80 bits, so the status word shows what loading the
  // double raised.
  asm volatile("fnclex\n\tfldl %[value]\n\tfstpt %[res]\n\tfnstsw %[sw]"
               : [res] "=m"(out), [sw] "=am"(status)
               : [value] "m"(x));
  result = FromMemory(out);
  return status;
}

__attribute__((noinline)) std::uint16_t RoundToInteger(TExtended x, TExtended& result) noexcept {
  std::uint16_t status;
  const TMemory in = ToMemory(x);
  TMemory out;
  // frndint rounds under the control word, so in the reference mode 2.5 becomes 2 and 3.5 becomes
  // 4.
  asm volatile("fnclex\n\tfldt %[value]\n\tfrndint\n\tfstpt %[res]\n\tfnstsw %[sw]"
               : [res] "=m"(out), [sw] "=am"(status)
               : [value] "m"(in));
  result = FromMemory(out);
  return status;
}

}  // namespace tessolo::x87
