// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/float_control.h"

#include <cfenv>

#include "x87.h"

namespace tessolo {

namespace {
// Faults are the unmasked conditions of DefaultFloatControl.
static_assert((DefaultFloatControl & x87::kAllFlags) == (x87::kAllFlags & ~x87::kFaults));
// The three faults are masked in hardware: they are read from the flags.
constexpr std::uint16_t kLoadedControlWord = DefaultFloatControl | x87::kFaults;
// SSE: every exception masked (bits 7-12, 0x1F80), round to nearest
// (bits 13-14 clear), no flag set (bits 0-5 clear), subnormals kept
// (bits 6 and 15 clear).
constexpr std::uint32_t kDefaultMxcsr = 0x1F80;
}  // namespace

__attribute__((noinline)) void ResetFloatingPoint() noexcept {
  const std::uint16_t controlWord = kLoadedControlWord;
  const std::uint32_t mxcsr = kDefaultMxcsr;
  // fninit clears the flags and tags every register empty.
  asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(controlWord), "m"(mxcsr) : "memory");
}

std::uint16_t FloatControlWord() noexcept {
  std::uint16_t controlWord;
  asm volatile("fnstcw %0" : "=m"(controlWord));
  return controlWord;
}

bool FloatFaultPending() noexcept {
  return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}

}  // namespace tessolo
