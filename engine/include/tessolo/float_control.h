// The floating-point mode that Tessolo runs in.
#pragma once

#include <cstdint>

namespace tessolo {

// The x87 control word: invalid operation, division by zero and overflow
// are faults; underflow, inexact result and denormal operand are not;
// 64-bit significand; round to nearest, ties to even.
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
