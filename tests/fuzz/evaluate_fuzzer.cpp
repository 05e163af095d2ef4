// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Evaluate on the first 255 bytes of the input, with the ring letters
// holding values from the edges of the double range. Besides the shared
// checks: the same text gives the same outcome, bit for bit, twice; and a
// text whose parentheses are well nested gives the same outcome inside one
// more pair of them. The first 8 bytes also serve as a double for the
// number writer's checks.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "tessolo/float_traits.h"

namespace tessolo::fuzz {
namespace {

// "A" to "O" read 0 as they do in the program; "P" to "Z" hold what
// calculations can store: infinities, zeros of both signs, subnormals and
// the largest double included.
TVariables RingValues() {
  using TLimits = std::numeric_limits<double>;
  TVariables variables;
  variables['P'] = 2;
  variables['Q'] = 0.1;
  variables['R'] = TLimits::infinity();
  variables['S'] = -TLimits::infinity();
  variables['T'] = -0.0;
  variables['U'] = TLimits::max();
  variables['V'] = TLimits::denorm_min();
  variables['W'] = 1e300;
  variables['X'] = -1.5;
  variables['Y'] = 1e-300;
  variables['Z'] = 3;
  return variables;
}

const TVariables kVariables = RingValues();

bool WellNested(std::string_view text) {
  int depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace
}  // namespace tessolo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessolo;
  using namespace tessolo::fuzz;
  StartInput();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // What the calculator hands to Evaluate: the first 255 characters.
  const std::string_view text = input.substr(0, ExpressionText::kMaxLength);

  const TOutcome outcome = EvaluateChecked(text, kVariables);
  const TOutcome again = EvaluateChecked(text, kVariables);
  if (!(again == outcome)) {
    Fail("Evaluate gives " + outcome.Describe() + ", then " + again.Describe(), text);
  }
  if (outcome.kind == TOutcome::kValue) CheckWrittenNumberReadsBack(outcome.value, text);

  // The first 8 bytes as a double, for the number writer on doubles that
  // expressions seldom reach: any exponent, subnormals, every fraction bit.
  // NaNs are told by their bits: a comparison raises the invalid flag on a
  // signalling one.
  if (size >= sizeof(double)) {
    std::uint64_t bits;
    std::memcpy(&bits, data, sizeof bits);
    using TTraits = TDoubleTraits;
    if ((bits & TTraits::kExponentMask) != TTraits::kExponentMask || (bits & TTraits::kFractionMask) == 0) {
      CheckWrittenNumberReadsBack(std::bit_cast<double>(bits), text);
    }
  }

  if (text.size() + 2 <= ExpressionText::kMaxLength && WellNested(text)) {
    const std::string enclosed = "(" + std::string(text) + ")";
    const TOutcome inside = EvaluateChecked(enclosed, kVariables);
    if (!(inside == outcome)) {
      Fail("Evaluate gives " + outcome.Describe() + ", but " + inside.Describe() + " inside parentheses", text);
    }
  }
  return 0;
}
