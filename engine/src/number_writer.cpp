// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/number_writer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tessolo/extended.h"
#include "tessolo/float_traits.h"
#include "tessolo/power_of_ten.h"

namespace tessolo {

namespace {

constexpr int kSignificantDigits = 15;
// The digits are first formed to 18 places, N in [10^17, 10^18): an
// integer below 2^63, so exact in the 64-bit significand and in 64 bits.
constexpr int kFormDigits = 18;
constexpr TExtended kFormFloor = TExtended::FromParts(0xB1A2BC2EC5000000, -7);     // 1E17
constexpr TExtended kFormCeiling = TExtended::FromParts(0xDE0B6B3A76400000, -4);   // 1E18
constexpr TExtended kTen = TExtended::FromParts(0xA000000000000000, -60);
constexpr std::uint64_t kTenTo8 = 100'000'000;
constexpr std::uint64_t kTenTo14 = 100'000'000'000'000;
constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000;

// log10(2) = 0.30102999... rounded down to 16 bits: 19728 / 2^16 =
// 0.30102539..., low by 4.6e-6, so e * 19728 / 2^16 lies within 0.005 of
// e * log10(2) for |e| <= 1074.
constexpr int kLog10Of2Times2To16 = 19728;

// Fixed notation holds 0.D * 10^X for X from -3 (0.000D) to 15 (a whole
// number of 15 digits); scientific notation takes every other X.
constexpr int kMinFixedExponent = -3;
constexpr int kMaxFixedExponent = kSignificantDigits;

// A finite double that is not zero as |x| = 0.D * 10^X, rounded to 15
// significant digits.
struct TDigitForm {
  // D, the first digitCount: neither its first nor its last is "0".
  char digits[kSignificantDigits];
  int digitCount;                   // 1 to 15
  int exponent;                     // X
  bool negative;
};

// e with 2^e <= |x| < 2^(e+1), for a finite x that is not zero. A
// subnormal has its own e, from its highest fraction bit: widened to
// extended, it is a normal value.
int BinaryExponent(double x) noexcept {
  using Traits = TDoubleTraits;
  const auto bits = std::bit_cast<Traits::TBits>(x);
  const int field = static_cast<int>(bits >> Traits::kFractionBits) & Traits::kExponentFieldMax;
  if (field != 0) return field - Traits::kExponentBias;
  return std::bit_width(bits & Traits::kFractionMask) - 1 + Traits::kSubnormalExponent;
}

// floor(e * log10(2)) + 1 by the 16-bit log10(2), the decimal exponent X of
// 2^e; >> floors negative e too. |x| < 2^(e+1) may have one digit more, and
// the 16-bit log10(2) may floor one lower (e > 0) or higher (e < 0) when
// e * log10(2) lies within 0.005 of a whole number: the estimate is X or
// one away from it, either side, for every double. EighteenDigitForm and
// DigitFormOf mend it.
int DecimalExponentEstimate(int binaryExponent) noexcept {
  return (binaryExponent * kLog10Of2Times2To16 >> 16) + 1;
}

// N = |x| * 10^(18 - X) rounded to an integer (nearest, ties to even) for
// an estimate X; N of 19 digits becomes N / 10, rounded to extended, with
// X one higher. Scaling cannot fault here: N is near 10^18.
struct TScaledDigits {
  TExtended digits;  // N
  int exponent;      // X
};
TScaledDigits EighteenDigitForm(TExtended magnitude, int exponent) noexcept {
  TFloatFlags flags = 0;  // inexact alone
  const TExtended digits =
      extended::RoundToInteger(ScaleByPowerOfTen(magnitude, kFormDigits - exponent), flags);
  if (!extended::Less(digits, kFormCeiling)) {
    return {extended::Divide(digits, kTen, flags), exponent + 1};
  }
  return {digits, exponent};
}

// "00" to "99": two digits for one division by 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the lowest 2 * pairs decimal digits of value so that they end
// just before end, and gives what is left of value above them.
std::uint32_t WriteDigitPairs(std::uint32_t value, int pairs, char* end) noexcept {
  for (int i = 0; i < pairs; ++i, value /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
  }
  return value;
}

TDigitForm DigitFormOf(double x) noexcept {
  TDigitForm form;
  form.negative = std::signbit(x);
  TFloatFlags flags = 0;  // none: x is finite
  const TExtended magnitude = extended::FromDouble(x, flags).Magnitude();

  // The 18-digit form; an estimate one too high gives N below 10^17 and is
  // taken again one lower.
  TScaledDigits scaled = EighteenDigitForm(magnitude, DecimalExponentEstimate(BinaryExponent(x)));
  if (extended::Less(scaled.digits, kFormFloor)) scaled = EighteenDigitForm(magnitude, scaled.exponent - 1);
  const std::uint64_t digits18 =
      extended::ToUnsigned(extended::RoundToInteger(scaled.digits, flags));
  form.exponent = scaled.exponent;

  // Round to 15 digits by the 16th digit alone: the 17th and 18th are not
  // looked at, so a value whose 18-digit form ends in 500 is raised. Fifteen
  // nines carry to 10^15, which is "1" one place higher.
  std::uint64_t digits15 = digits18 / 1000;
  if (digits18 / 100 % 10 >= 5 && ++digits15 == kTenTo15) {
    digits15 = kTenTo14;
    ++form.exponent;
  }
  // 15 digits: the 8 below 10^8, then the 7 above, each part in 32 bits.
  char* const end = form.digits + kSignificantDigits;
  WriteDigitPairs(static_cast<std::uint32_t>(digits15 % kTenTo8), 4, end);
  const std::uint32_t first =
      WriteDigitPairs(static_cast<std::uint32_t>(digits15 / kTenTo8), 3, end - 8);
  form.digits[0] = static_cast<char>('0' + first);
  form.digitCount = kSignificantDigits;
  while (form.digits[form.digitCount - 1] == '0') --form.digitCount;
  return form;
}

char* Copy(const char* digits, int count, char* out) noexcept {
  std::memcpy(out, digits, static_cast<std::size_t>(count));
  return out + count;
}

// D[1], then the mark and the other digits if there are any, then "E" and
// X - 1: D[1].D[2]... * 10^(X - 1).
char* LayOutScientific(const TDigitForm& form, char decimalMark, char* out) noexcept {
  *out++ = form.digits[0];
  if (form.digitCount > 1) {
    *out++ = decimalMark;
    out = Copy(form.digits + 1, form.digitCount - 1, out);
  }
  *out++ = 'E';
  int exponent = form.exponent - 1;
  if (exponent < 0) {
    *out++ = '-';
    exponent = -exponent;
  }
  // At most 324 (4.94065645841247E-324): three digits.
  char reversed[3];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  } while (exponent != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

// 1 <= X <= 15: the first X digits, padded with "0" to X digits, then the
// mark and the rest if D has more than X digits.
char* LayOutWholeDigits(const TDigitForm& form, char decimalMark, char* out) noexcept {
  for (int k = 0; k < form.exponent; ++k) *out++ = k < form.digitCount ? form.digits[k] : '0';
  if (form.digitCount > form.exponent) {
    *out++ = decimalMark;
    out = Copy(form.digits + form.exponent, form.digitCount - form.exponent, out);
  }
  return out;
}

// -3 <= X <= 0: "0", the mark, -X times "0", then D.
char* LayOutBelowOne(const TDigitForm& form, char decimalMark, char* out) noexcept {
  *out++ = '0';
  *out++ = decimalMark;
  for (int k = 0; k < -form.exponent; ++k) *out++ = '0';
  return Copy(form.digits, form.digitCount, out);
}

std::size_t LayOut(const TDigitForm& form, char decimalMark, char* out) noexcept {
  char* end = out;
  if (form.negative) *end++ = '-';
  if (form.exponent > kMaxFixedExponent || form.exponent < kMinFixedExponent) {
    end = LayOutScientific(form, decimalMark, end);
  } else if (form.exponent >= 1) {
    end = LayOutWholeDigits(form, decimalMark, end);
  } else {
    end = LayOutBelowOne(form, decimalMark, end);
  }
  return static_cast<std::size_t>(end - out);
}

}  // namespace

std::size_t GeneralNumberText(double x, char decimalMark, char* out) noexcept {
  if (x == std::numeric_limits<double>::infinity() ||
      x == -std::numeric_limits<double>::infinity()) {
    std::memcpy(out, "INF", 3);
    return 3;
  }
  if (x == 0) {
    *out = '0';
    return 1;
  }
  return LayOut(DigitFormOf(x), decimalMark, out);
}

std::string GeneralNumberText(double x, char decimalMark) {
  char buffer[kMaxGeneralNumberText];
  return std::string(buffer, GeneralNumberText(x, decimalMark, buffer));
}

}  // namespace tessolo
