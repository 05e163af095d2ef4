// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz_checks.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <exception>
#include <optional>
#include <regex>

#include "tessolo/failures.h"
#include "tessolo/float_traits.h"
#include "tessolo/number_reader.h"
#include "tessolo/number_writer.h"

namespace tessolo::fuzz {

namespace {


// The decimal exponent of the first digit of a text in the general number
// format, if the text has that format: fixed notation "0.000D" to
// "DDDDDDDDDDDDDDD.D", scientific "D.DE-5" and below or "D.DE15" and
// above; 1 to 15 digits from the first that is not "0" to the last that is
// not "0" after the mark; no "+", no leading zero in the exponent.
std::optional<int> FirstDigitExponent(const std::string& text) {
  // There are three alternatives. Groups 1 to 3 match "0.00123", groups 4 and 5 match "1200" or
  // "12.5", and groups 6 and 7 match "1.5E-7". The regex is static, so it is compiled once.
  static const std::regex kFormat(
      "-?(?:(0)\\.(0{0,3})([1-9](?:[0-9]*[1-9])?)|([1-9][0-9]*)(?:\\.([0-9]*[1-9]))?|[1-9](?:\\.([0-9]*[1-9]))?E(-?[1-9][0-9]*))");
  std::smatch parts;
  if (!std::regex_match(text, parts, kFormat)) return std::nullopt;
  std::size_t digits;
  int exponent;
  if (parts[1].matched) {
    digits = static_cast<std::size_t>(parts[3].length());
    // For "0.00123", group 2 is "00", so the exponent is -3 and group 3 gives 3 digits.
    exponent = -1 - static_cast<int>(parts[2].length());
  } else if (parts[4].matched) {
    digits = static_cast<std::size_t>(parts[4].length() + parts[5].length());
    exponent = static_cast<int>(parts[4].length()) - 1;
    // An integer part of 16 or more digits would have to be written in scientific form.
    if (exponent >= 15) return std::nullopt;
    // Trailing zeros of the integer part are not digits of D.
    if (!parts[5].matched) digits = parts[4].str().find_last_not_of('0') + 1;
  } else {
    digits = 1 + static_cast<std::size_t>(parts[6].length());
    exponent = std::stoi(parts[7].str());
    // Exponents from -4 to 14 belong to fixed notation, so scientific text in that range is not
    // the general format.
    if (exponent > -5 && exponent < 15) return std::nullopt;
  }
  if (digits > 15) return std::nullopt;
  return exponent;
}

}  // namespace

long double ToLongDouble(TExtended x) {
  // The long double must be the 80-bit extended format. The 10 bytes then give the same value, and
  // any bytes past them stay zero from the initialisation.
  static_assert(std::numeric_limits<long double>::digits == TExtendedTraits::kSignificandBits);
  long double value = 0;
  std::memcpy(&value, &x.significand, sizeof x.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof x.significand, &x.signExponent,
              sizeof x.signExponent);
  return value;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII other than quote and backslash is kept; every other byte becomes \xHH, so a
    // newline appears as \x0A. The buffer of 5 holds the 4 characters and the terminator.
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
      quoted += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    }
  }
  return quoted + "\"";
}

void Fail(std::string_view what, std::string_view text) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %.*s\n  text (%zu characters): %s\n",
               static_cast<int>(what.size()), what.data(), text.size(), Quoted(text).c_str());
  // Aborting makes libFuzzer report a crash and keep the input that caused it.
  std::abort();
}

namespace {
// The mode is set once; CheckFloatState then fails if any code leaves a different mode behind.
void StartFuzzer() { std::fesetround(FE_TONEAREST); }
}  // namespace

// The flags are sticky, so clearing them per input keeps one input's flag from failing the next.
void StartInput() { std::feclearexcept(FE_ALL_EXCEPT); }

void CheckFloatState(std::string_view after, std::string_view text) {
  // Inexact and underflow are expected from ordinary arithmetic; only these three count as faults
  // left raised.
  if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
    Fail(std::string(after) + ": a fault flag of the hardware is raised", text);
  }
  if (std::fegetround() != FE_TONEAREST) Fail(std::string(after) + ": the rounding mode changed", text);
}

std::string TOutcome::Describe() const {
  switch (kind) {
    case kValue: {
      char hex[40];
      // Hexadecimal notation shows the exact bits, so 0.5 prints as 0x1p-1.
      std::snprintf(hex, sizeof hex, "%a", value);
      return hex;
    }
    case kMalformed: return "EExpressionIncorrecte " + Quoted(message);
    case kInvalidOp: return "EInvalidOp";
    case kZeroDivide: return "EZeroDivide";
    case kOverflow: return "EOverflow";
  }
  return "?";
}

bool operator==(const TOutcome& a, const TOutcome& b) {
  // Values are compared by their bits, so 0 and -0 differ and equal NaN bit patterns match.
  return a.kind == b.kind && Bits(a.value) == Bits(b.value) && a.message == b.message;
}

TOutcome EvaluateChecked(std::string_view text, const TVariables& variables) {
  TOutcome outcome;
  try {
    outcome.value = Evaluate(ExpressionText(text), variables);
    // A NaN is a failure because Evaluate is expected to pass out a fault instead.
    if (std::isnan(outcome.value)) Fail("Evaluate gave a NaN", text);
  } catch (const EExpressionIncorrecte& failure) {
    outcome.kind = TOutcome::kMalformed;
    outcome.message = failure.Message();
    if (outcome.message != message::kExpressionIncorrecte && outcome.message != message::kParentheses) {
      Fail("EExpressionIncorrecte with a message of its own: " + Quoted(outcome.message), text);
    }
  } catch (const EInvalidOp&) {
    outcome.kind = TOutcome::kInvalidOp;
  } catch (const EZeroDivide&) {
    outcome.kind = TOutcome::kZeroDivide;
  } catch (const EOverflow&) {
    outcome.kind = TOutcome::kOverflow;
  } catch (const std::exception& failure) {
    Fail(std::string("Evaluate let out a failure of another kind: ") + failure.what(), text);
  } catch (...) {
    Fail("Evaluate let out something that is not an exception", text);
  }
  // This check runs on every path, including after a caught failure.
  CheckFloatState("Evaluate", text);
  return outcome;
}

void CheckWrittenNumberReadsBack(double x, std::string_view input) {
  const std::string written = GeneralNumberText(x, '.');
  CheckFloatState("GeneralNumberText", input);
  const std::string context = " (" + written + " for the double " + TOutcome{TOutcome::kValue, x, {}}.Describe() +
                              ", from the input)";
  if (written.empty() || written.size() > kMaxGeneralNumberText) {
    Fail("GeneralNumberText wrote " + std::to_string(written.size()) + " characters" + context, input);
  }
  if (std::isinf(x)) {
    if (written != "INF") Fail("an infinity is not written INF" + context, input);
    return;
  }
  if (x == 0 && written != "0") Fail("a zero is not written 0" + context, input);
  if (x != 0) {
    // x to 15 significant digits: within half a unit of the 15th digit,
    // with a little more for the error of the 18-digit form it is cut from.
    const std::optional<int> exponent = FirstDigitExponent(written);
    if (!exponent) Fail("the text is not in the general number format" + context, input);
    const std::optional<TExtended> read = ReadNumber(ExpressionText(written));
    const std::optional<long double> value =
        read ? std::optional<long double>(ToLongDouble(*read)) : std::nullopt;
    CheckFloatState("ReadNumber", input);
    if (!value) Fail("the written number is no literal" + context, input);
    // The 15th significant digit has weight 10^(exponent-14). For "1234.5" the exponent is 3, so
    // the bound is 0.51e-11. The 0.01 over a half leaves room for the error of the 18-digit form.
    if (!(std::fabs(*value - x) <= 0.51L * std::pow(10.0L, *exponent - 14))) {
      Fail("the written number is more than half a unit of its 15th digit away" + context, input);
    }
    // Only the sign tells x from -x.
    const std::string magnitude = GeneralNumberText(std::fabs(x), '.');
    const std::string opposite = GeneralNumberText(-x, '.');
    if (written != (x < 0 ? "-" : "") + magnitude || opposite != (x < 0 ? "" : "-") + magnitude) {
      Fail("x and -x are written with more than the sign apart: " + opposite + context, input);
    }
  }
  std::string withComma = written;
  for (char& c : withComma) {
    if (c == '.') c = ',';
  }
  // Swapping every "." for "," must give exactly the text written with the comma mark.
  if (GeneralNumberText(x, ',') != withComma) Fail("the decimal mark is not the one given" + context, input);

  // The text is read back through Evaluate with no variables set, since the written text uses
  // none.
  const TOutcome back = EvaluateChecked(written, TVariables{});
  if (back.kind == TOutcome::kOverflow) {
    // The largest doubles round, at 15 digits, to a text above the double
    // range: that text alone may not read back.
    if (written != "1.79769313486232E308" && written != "-1.79769313486232E308") {
      Fail("the written number overflows when read back" + context, input);
    }
    return;
  }
  if (back.kind != TOutcome::kValue) {
    Fail("the written number does not read back: " + back.Describe() + context, input);
  }
  const std::string rewritten = GeneralNumberText(back.value, '.');
  // Writing the value read back must reproduce the same text, so write then read reaches a fixed
  // point.
  if (rewritten != written) {
    Fail("the written number reads back as " + back.Describe() + ", written " + rewritten + context, input);
  }
}

// Comparing by bits keeps signed zeros and NaN patterns distinct where == would merge or reject
// them.
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

}  // namespace tessolo::fuzz

// libFuzzer calls this once before the first input, in every target.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // libFuzzer runs this once before any input, so every later CheckFloatState compares against
  // round to nearest.
  tessolo::fuzz::StartFuzzer();
  return 0;
}
