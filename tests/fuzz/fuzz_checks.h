// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks shared by the fuzz targets. A check that fails prints what broke
// and the input text, then aborts: libFuzzer reports that as a crash and
// saves the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tessolo/evaluator.h"
#include "tessolo/extended.h"

namespace tessolo::fuzz {

[[noreturn]] void Fail(std::string_view what, std::string_view text);

// The text with every byte outside printable ASCII as \xNN, in quotes.
std::string Quoted(std::string_view text);

// At start-up (LLVMFuzzerInitialize, defined with the checks for every
// target), the program's floating-point mode is set as the window sets it.
// At the start of each input: clears the flags that the fuzzing engine's
// own arithmetic may have raised, so that any flag seen later comes from
// the code under test.
void StartInput();
// After every call into the engine or the core: no fault flag of the
// hardware raised (the engine computes in integers) and the rounding mode
// unchanged.
void CheckFloatState(std::string_view after, std::string_view text);

// The engine's extended value as the x87's long double, whose first 10
// bytes hold it (the fuzzers build on x86 only).
long double ToLongDouble(TExtended x);

// What an evaluation ends with: a value, or the kind of its failure and,
// for a malformed text, its message.
struct TOutcome {
  enum TKind { kValue, kMalformed, kInvalidOp, kZeroDivide, kOverflow };
  TKind kind = kValue;
  double value = 0;
  std::string message;

  std::string Describe() const;
};
bool operator==(const TOutcome& a, const TOutcome& b);  // values bit for bit

// Evaluate on text, the float state checked after it. Only the failure
// kinds of the evaluator pass; any other failure, a message that is not
// one of the two of a malformed text, or a NaN value fails the check.
TOutcome EvaluateChecked(std::string_view text, const TVariables& variables);

// A value line's number: for a finite x, the text that GeneralNumberText
// writes with "." evaluates to a double written the same way; it carries
// the sign and the decimal mark as given; an infinity is "INF".
void CheckWrittenNumberReadsBack(double x, std::string_view input);

std::uint64_t Bits(double x);

}  // namespace tessolo::fuzz
