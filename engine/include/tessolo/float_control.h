// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The floating-point mode that Tessolo runs in.
#pragma once

#include <cstdint>

namespace tessolo {

// The x87 control word: invalid operation, division by zero and overflow
// are faults; underflow, inexact result and denormal operand are not;
// 64-bit significand; round to nearest, ties to even. Bit by bit,
// 0x1332 = 0x1000 | 0x0300 | 0x0032:
//   bits 0-5, the exception masks, 110010b: invalid operation (bit 0),
//     division by zero (2) and overflow (3) unmasked; denormal operand (1),
//     underflow (4) and inexact result (5) masked;
//   bits 8-9, precision control, 11b: a 64-bit significand;
//   bits 10-11, rounding control, 00b: to nearest, ties to even;
//   bit 12, infinity control, set (the 80387 and later ignore it).
inline constexpr std::uint16_t DefaultFloatControl = 0x1332;

// Clears every pending floating-point flag, empties the x87 register stack
// and loads DefaultFloatControl. The three faults are detected by testing
// their flags after each operation, so they stay masked in hardware and
// never trap. Runs at start-up and on every fault.
void ResetFloatingPoint() noexcept;

// The x87 control word and the pending x87 and SSE exception flags, for
// checks that the mode holds and that no fault is left pending.
std::uint16_t FloatControlWord() noexcept;
bool FloatFaultPending() noexcept;

}  // namespace tessolo
