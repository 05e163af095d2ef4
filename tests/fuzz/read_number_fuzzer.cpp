// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// ReadNumber on the first 255 bytes of the input. Besides the shared
// checks: the same text gives the same extended bits twice; it is accepted
// exactly when it matches the literal syntax, written here as a regular
// expression; only the overflow fault escapes; the value carries the
// literal's sign, follows the limits of the scale and agrees with glibc's
// correctly rounded strtold within the roundings of the algorithm; and
// Evaluate makes of it the double nearest to it, or the overflow fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "tessolo/failures.h"
#include "tessolo/float_traits.h"
#include "tessolo/number_reader.h"

namespace tessolo::fuzz {
namespace {

struct TReading {
  bool overflow = false;
  std::optional<long double> value;
};

bool SameBits(long double a, long double b) {
  // The bytes of the x87 format; the padding beyond them is not part of the value.
  return std::memcmp(&a, &b, TExtendedTraits::kValueBytes) == 0;
}


bool operator==(const TReading& a, const TReading& b) {
  return a.overflow == b.overflow && a.value.has_value() == b.value.has_value() &&
         (!a.value || SameBits(*a.value, *b.value));
}

TReading Read(const ExpressionText& text) {
  TReading reading;
  try {
    if (const std::optional<TExtended> value = ReadNumber(text)) reading.value = ToLongDouble(*value);
  } catch (const EOverflow&) {
    reading.overflow = true;
  } catch (const std::exception& failure) {
    Fail(std::string("ReadNumber let out a failure other than the overflow fault: ") + failure.what(),
         text.View());
  }
  CheckFloatState("ReadNumber", text.View());
  return reading;
}

// The parts of a literal: [blanks] [sign] digits ["." digits] [E [sign] digits].
const std::regex kLiteral(" *([+-]?)([0-9]*)(\\.([0-9]*))?([Ee]([+-]?)([0-9]+))?");

struct TLiteral {
  bool negative = false;
  bool zero = true;         // no digit of the number but "0"
  int significantDigits = 0;  // from the first digit that is not "0"
  long long scale = 0;      // exponent less the number of fraction digits
  std::string number;       // the text after the blanks
};

std::optional<TLiteral> ParseLiteral(std::string_view text) {
  std::match_results<std::string_view::const_iterator> parts;
  if (!std::regex_match(text.begin(), text.end(), parts, kLiteral)) return std::nullopt;
  // Something must follow the blanks and the sign, and the text must not end in ".".
  if (parts[2].length() == 0 && !parts[3].matched && !parts[5].matched) return std::nullopt;
  if (text.back() == '.') return std::nullopt;
  TLiteral literal;
  literal.negative = parts[1] == "-";
  const std::string digits = parts[2].str() + parts[4].str();
  const std::size_t first = digits.find_first_not_of('0');
  literal.zero = first == std::string::npos;
  if (!literal.zero) literal.significantDigits = static_cast<int>(digits.size() - first);
  long long exponent = 0;
  for (const char c : parts[7].str()) exponent = std::min(exponent * 10 + (c - '0'), 100'000'000LL);
  if (parts[6] == "-") exponent = -exponent;
  literal.scale = exponent - static_cast<long long>(parts[4].length());
  literal.number = std::string(text.substr(text.find_first_not_of(' ')));
  return literal;
}

// Bound on the relative error of the reader: digits past the 19th are
// each rounded twice (V * 10, V + d); the up to three table entries and
// the up to three products or quotients once each; and strtold once.
long double RelativeBound(const TLiteral& literal) {
  const int roundedDigits = literal.significantDigits > 19 ? literal.significantDigits - 19 : 0;
  return (2 * roundedDigits + 8) * TExtendedTraits::kUnitRoundoff;
}

void CheckAgainstStrtold(const TLiteral& literal, const TReading& reading, std::string_view input) {
  const long double reference = std::strtold(literal.number.c_str(), nullptr);
  const long double bound = RelativeBound(literal);
  const long double nearTop = std::numeric_limits<long double>::max() * (1 - bound);
  if (reading.overflow) {
    if (std::fabs(reference) < nearTop) Fail("ReadNumber overflows on a value within the extended range", input);
    return;
  }
  const long double value = *reading.value;
  if (std::isinf(reference)) {
    if (std::fabs(value) < nearTop) Fail("ReadNumber gives a finite value far inside the range for an infinite one", input);
    return;
  }
  const long double error = std::fabs(value - reference);
  const long double allowed = bound * std::fabs(reference) + 2 * std::numeric_limits<long double>::denorm_min();
  if (!(error <= allowed)) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "ReadNumber gives %La, strtold %La: further apart than %La",
                  value, reference, allowed);
    Fail(detail, input);
  }
}

// The double that Evaluate must make of the extended value: the nearest
// one, or the overflow fault from half a unit above the largest double.
void CheckEvaluateRounds(const ExpressionText& text, const TReading& reading) {
  const TOutcome outcome = EvaluateChecked(text.View(), TVariables{});
  if (reading.overflow) {
    if (outcome.kind != TOutcome::kOverflow) Fail("Evaluate gives " + outcome.Describe() + " where the reader overflows", text.View());
    return;
  }
  const long double value = *reading.value;
  constexpr long double kOverflowThreshold = 0x1.fffffffffffff8p+1023L;
  if (std::isfinite(value) && std::fabs(value) >= kOverflowThreshold) {
    if (outcome.kind != TOutcome::kOverflow) Fail("Evaluate gives " + outcome.Describe() + " for a literal beyond the double range", text.View());
    return;
  }
  if (outcome.kind != TOutcome::kValue) Fail("Evaluate fails on a literal: " + outcome.Describe(), text.View());
  const double nearest = static_cast<double>(value);
  if (Bits(outcome.value) != Bits(nearest)) {
    Fail("Evaluate gives " + outcome.Describe() + ", not the nearest double " +
             TOutcome{TOutcome::kValue, nearest, {}}.Describe(),
         text.View());
  }
  CheckWrittenNumberReadsBack(outcome.value, text.View());
}

}  // namespace
}  // namespace tessolo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessolo;
  using namespace tessolo::fuzz;
  StartInput();
  const ExpressionText text(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view view = text.View();

  const TReading reading = Read(text);
  if (!(Read(text) == reading)) Fail("ReadNumber gives another result the second time", view);

  const std::optional<TLiteral> literal = ParseLiteral(view);
  const bool accepted = reading.overflow || reading.value.has_value();
  if (accepted != literal.has_value()) {
    Fail(accepted ? "ReadNumber accepts a text outside the literal syntax"
                  : "ReadNumber refuses a literal",
         view);
  }
  if (!accepted) return 0;

  if (reading.value) {
    const long double value = *reading.value;
    if (std::isnan(value)) Fail("ReadNumber gives a NaN", view);
    if (static_cast<bool>(std::signbit(value)) != literal->negative) Fail("the value has not the literal's sign", view);
    if (literal->scale >= 5120 && !std::isinf(value)) Fail("a scale of 5120 or more is not infinite", view);
    if (literal->scale < 5120 && std::isinf(value)) Fail("an infinity below the scale of 5120", view);
    if ((literal->zero || literal->scale <= -5120) && literal->scale < 5120 && value != 0) {
      Fail("a zero literal or a scale of -5120 or less is not zero", view);
    }
  } else if (literal->zero || literal->scale >= 5120 || literal->scale <= -5120) {
    Fail("ReadNumber overflows where the value is a zero or an infinity", view);
  }

  CheckEvaluateRounds(text, reading);

  // glibc's arithmetic below may raise flags of its own; they are cleared
  // before the next input.
  if (!literal->zero && literal->scale > -5120 && literal->scale < 5120) {
    CheckAgainstStrtold(*literal, reading, view);
  }
  return 0;
}
