// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The x87 floating-point unit itself, as the reference for the engine's
// extended arithmetic (x86 only). Each operation is one asm block that
// clears the exception flags, loads its operands from memory, computes,
// stores the rounded result to memory and reads the status word, so the
// optimiser can neither fold, reorder nor drop it. The functions are not
// inlined: at a call the register stack is empty (System V ABI, 32 and 64
// bits), so the registers that a block pushes are free.
#pragma once

#include <cstdint>

#include "tessolo/extended.h"

namespace tessolo::x87 {

// Exception flags of the status word, bits 0 to 5; the engine's TFloatFlags
// have the same places. The denormal-operand flag has no counterpart.
inline constexpr std::uint16_t kDenormal = 0x02;
inline constexpr std::uint16_t kComparedFlags = 0x3F & ~kDenormal;

// Loads the control word of the reference: every exception masked, a 64-bit
// significand, rounding to nearest with ties to even (0x037F), and empties
// the register stack. Every function below expects it.
void SetReferenceMode() noexcept;
std::uint16_t ControlWord() noexcept;

// left op right (op '+', '-', '*', '/'), both loaded from double, then
// stored as a double: one step of the evaluator. Gives the status word.
std::uint16_t DoubleOperation(char op, double left, double right, double& result) noexcept;
// a op b rounded to extended.
std::uint16_t ExtendedOperation(char op, TExtended a, TExtended b, TExtended& result) noexcept;
std::uint16_t ToDouble(TExtended x, double& result) noexcept;
std::uint16_t FromDouble(double x, TExtended& result) noexcept;
std::uint16_t RoundToInteger(TExtended x, TExtended& result) noexcept;

}  // namespace tessolo::x87
