#include "tessolo/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "number_reader.h"
#include "tessolo/failures.h"
#include "x87.h"

namespace tessolo {

namespace {

// Powers of ten: each entry is the extended value nearest to the exact
// power, written as a 64-bit significand times a power of two.
// 10^i, i = 0 to 31 (exact up to 10^27).
constexpr long double kSmall[32] = {
    0x8000000000000000p-63L,  // 1E0
    0xA000000000000000p-60L,  // 1E1
    0xC800000000000000p-57L,  // 1E2
    0xFA00000000000000p-54L,  // 1E3
    0x9C40000000000000p-50L,  // 1E4
    0xC350000000000000p-47L,  // 1E5
    0xF424000000000000p-44L,  // 1E6
    0x9896800000000000p-40L,  // 1E7
    0xBEBC200000000000p-37L,  // 1E8
    0xEE6B280000000000p-34L,  // 1E9
    0x9502F90000000000p-30L,  // 1E10
    0xBA43B74000000000p-27L,  // 1E11
    0xE8D4A51000000000p-24L,  // 1E12
    0x9184E72A00000000p-20L,  // 1E13
    0xB5E620F480000000p-17L,  // 1E14
    0xE35FA931A0000000p-14L,  // 1E15
    0x8E1BC9BF04000000p-10L,  // 1E16
    0xB1A2BC2EC5000000p-7L,  // 1E17
    0xDE0B6B3A76400000p-4L,  // 1E18
    0x8AC7230489E80000p+0L,  // 1E19
    0xAD78EBC5AC620000p+3L,  // 1E20
    0xD8D726B7177A8000p+6L,  // 1E21
    0x878678326EAC9000p+10L,  // 1E22
    0xA968163F0A57B400p+13L,  // 1E23
    0xD3C21BCECCEDA100p+16L,  // 1E24
    0x84595161401484A0p+20L,  // 1E25
    0xA56FA5B99019A5C8p+23L,  // 1E26
    0xCECB8F27F4200F3Ap+26L,  // 1E27
    0x813F3978F8940984p+30L,  // 1E28
    0xA18F07D736B90BE5p+33L,  // 1E29
    0xC9F2C9CD04674EDFp+36L,  // 1E30
    0xFC6F7C4045812296p+39L,  // 1E31
};
// 10^(32 i), i = 1 to 15; index 0 unused.
constexpr long double kMiddle[16] = {
    1.0L,
    0x9DC5ADA82B70B59Ep+43L,  // 1E32
    0xC2781F49FFCFA6D5p+149L,  // 1E64
    0xEFB3AB16C59B14A3p+255L,  // 1E96
    0x93BA47C980E98CE0p+362L,  // 1E128
    0xB616A12B7FE617AAp+468L,  // 1E160
    0xE070F78D3927556Bp+574L,  // 1E192
    0x8A5296FFE33CC930p+681L,  // 1E224
    0xAA7EEBFB9DF9DE8Ep+787L,  // 1E256
    0xD226FC195C6A2F8Cp+893L,  // 1E288
    0x81842F29F2CCE376p+1000L,  // 1E320
    0x9FA42700DB900AD2p+1106L,  // 1E352
    0xC4C5E310AEF8AA17p+1212L,  // 1E384
    0xF28A9C07E9B09C59p+1318L,  // 1E416
    0x957A4AE1EBF7F3D4p+1425L,  // 1E448
    0xB83ED8DC0795A262p+1531L,  // 1E480
};
// 10^(512 i), i = 1 to 9; index 0 unused.
constexpr long double kLarge[10] = {
    1.0L,
    0xE319A0AEA60E91C7p+1637L,  // 1E512
    0xC976758681750C17p+3338L,  // 1E1024
    0xB2B8353B3993A7E4p+5039L,  // 1E1536
    0x9E8B3B5DC53D5DE5p+6740L,  // 1E2048
    0x8CA554C020A1F0A6p+8441L,  // 1E2560
    0xF9895D25D88B5A8Bp+10141L,  // 1E3072
    0xDD5DC8A2BF27F3F8p+11842L,  // 1E3584
    0xC46052028A20979Bp+13543L,  // 1E4096
    0xAE3511626ED559F0p+15244L,  // 1E4608
};

// 9 * 512 + 15 * 32 + 31 = 5119 is the largest scale the tables express.
constexpr int kFirstInexpressibleScale = 5120;

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// An exponent beyond this saturates: the scale it gives, less at most 255
// fraction digits, is still 5120 or more, so the value does not change.
constexpr std::int64_t kExponentCeiling = 1'000'000;

// Accumulates decimal digits as V = V * 10 + d, each step rounded to
// extended. Below 2^64 every step is exact, so the digits are gathered in an
// integer while V * 10 + 9 still fits one.
class DigitAccumulator {
 public:
  void Add(int digit) noexcept {
    if (!spilled_) [[likely]] {
      if (integer_ < kLastExact) [[likely]] {
        integer_ = integer_ * 10 + static_cast<std::uint64_t>(digit);
        return;
      }
      value_ = static_cast<long double>(integer_);  // exact: below 2^64
      spilled_ = true;
    }
    value_ = value_ * 10;
    value_ = value_ + digit;
  }
  long double Value() const noexcept {
    return spilled_ ? value_ : static_cast<long double>(integer_);
  }

 private:
  // Below this, V * 10 + 9 < 2^64.
  static constexpr std::uint64_t kLastExact = std::numeric_limits<std::uint64_t>::max() / 10;
  std::uint64_t integer_ = 0;
  long double value_ = 0;
  bool spilled_ = false;
};

}  // namespace

long double ScaleByPowerOfTen(long double v, int n) {
  if (n == 0) return v;
  if (n >= kFirstInexpressibleScale) return std::numeric_limits<long double>::infinity();
  if (n <= -kFirstInexpressibleScale) return 0.0L;
  const int magnitude = n > 0 ? n : -n;
  const int a = magnitude / 512;
  const int b = magnitude % 512 / 32;
  const int c = magnitude % 32;
  // The flags are sticky and a step beyond the range leaves an infinity
  // that the next step keeps, so one reading after the last step serves.
  x87::ClearPendingFaults();
  if (n > 0) {
    v = x87::MultiplyStep(v, kSmall[c]);
    if (b != 0) v = x87::MultiplyStep(v, kMiddle[b]);
    if (a != 0) v = x87::MultiplyStep(v, kLarge[a]);
  } else {
    v = x87::DivideStep(v, kSmall[c]);
    if (b != 0) v = x87::DivideStep(v, kMiddle[b]);
    if (a != 0) v = x87::DivideStep(v, kLarge[a]);
  }
  x87::CheckFaults(x87::StatusWord());
  return v;
}

std::optional<long double> ReadNumber(const ExpressionText& text) {
  return detail::ReadNumber(text.View());
}

std::optional<long double> detail::ReadNumber(std::string_view t) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == n) return std::nullopt;

  DigitAccumulator v;
  int fractionDigits = 0;
  for (; i < n && IsDigit(t[i]); ++i) v.Add(t[i] - '0');
  if (i < n && t[i] == '.') {
    if (++i == n) return std::nullopt;
    for (; i < n && IsDigit(t[i]); ++i, ++fractionDigits) v.Add(t[i] - '0');
  }
  std::int64_t exponent = 0;
  if (i < n && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
    if (i == n || !IsDigit(t[i])) return std::nullopt;
    for (; i < n && IsDigit(t[i]); ++i) {
      exponent = std::min(exponent * 10 + (t[i] - '0'), kExponentCeiling);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  const long double value =
      ScaleByPowerOfTen(v.Value(), static_cast<int>(exponent - fractionDigits));
  return negative ? -value : value;
}

std::size_t GeneralNumberText(double x, char decimalMark, char* out) noexcept {
  char* p = out;
  if (x == std::numeric_limits<double>::infinity() ||
      x == -std::numeric_limits<double>::infinity()) {
    std::memcpy(p, "INF", 3);
    return 3;
  }
  if (x == 0) {
    *p = '0';
    return 1;
  }
  if (std::signbit(x)) *p++ = '-';
  const long double magnitude = x < 0 ? -static_cast<long double>(x) : x;

  // e: the binary exponent, 2^e <= |x| < 2^(e+1), subnormals included.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const int e = biased != 0 ? biased - 1023 : 63 - std::countl_zero(fraction) - 1074;
  // 19728 / 65536 is log10(2) rounded down to 16 bits; the estimate of the
  // decimal exponent is exact or one too small or too large for every
  // double, and the two corrections below mend it. >> floors negative e too.
  int X = (e * 19728 >> 16) + 1;

  // The 18-digit form: N = |x| * 10^(18 - X) as an integer in [10^17, 10^18).
  // Scaling cannot fault here: |x| * 10^(18 - X) is near 10^18.
  const auto form = [&] {
    long double n = x87::RoundToInteger(ScaleByPowerOfTen(magnitude, 18 - X));
    if (n >= 1e18L) {
      n = n / 10;
      ++X;
    }
    return n;
  };
  long double n = form();
  if (n < 1e17L) {
    --X;
    n = form();
  }
  std::uint64_t digits18 = static_cast<std::uint64_t>(x87::RoundToInteger(n));

  // Round to 15 digits by the 16th digit alone: the 17th and 18th are not
  // looked at, so a value whose 18-digit form ends in 500 is raised.
  std::uint64_t digits15 = digits18 / 1000;
  if (digits18 / 100 % 10 >= 5 && ++digits15 == 1'000'000'000'000'000) {
    digits15 = 100'000'000'000'000;
    ++X;
  }
  char d[15];
  for (int k = 14; k >= 0; --k, digits15 /= 10) d[k] = static_cast<char>('0' + digits15 % 10);
  int length = 15;
  while (d[length - 1] == '0') --length;

  if (X > 15 || X < -3) {
    *p++ = d[0];
    if (length > 1) {
      *p++ = decimalMark;
      std::memcpy(p, d + 1, length - 1);
      p += length - 1;
    }
    *p++ = 'E';
    int exponent = X - 1;
    if (exponent < 0) {
      *p++ = '-';
      exponent = -exponent;
    }
    char e10[3];
    int m = 0;
    do {
      e10[m++] = static_cast<char>('0' + exponent % 10);
      exponent /= 10;
    } while (exponent != 0);
    while (m > 0) *p++ = e10[--m];
  } else if (X >= 1) {
    for (int k = 0; k < X; ++k) *p++ = k < length ? d[k] : '0';
    if (length > X) {
      *p++ = decimalMark;
      std::memcpy(p, d + X, length - X);
      p += length - X;
    }
  } else {
    *p++ = '0';
    *p++ = decimalMark;
    for (int k = 0; k < -X; ++k) *p++ = '0';
    std::memcpy(p, d, length);
    p += length;
  }
  return static_cast<std::size_t>(p - out);
}

std::string GeneralNumberText(double x, char decimalMark) {
  char buffer[kMaxGeneralNumberText];
  return std::string(buffer, GeneralNumberText(x, decimalMark, buffer));
}

std::string GeneralNumberText(double x) { return GeneralNumberText(x, DecimalMark); }

std::string FormatLine(std::string_view lineTemplate,
                       std::initializer_list<FormatArgument> arguments) {
  // The pieces in order, template characters and converted arguments, are
  // gathered first so that an overlong line is refused before it is built.
  char numbers[4][kMaxGeneralNumberText];
  std::string_view pieces[16];
  std::size_t pieceCount = 0;
  std::size_t numberCount = 0;
  std::size_t length = 0;
  const FormatArgument* next = arguments.begin();
  std::size_t copiedFrom = 0;
  const auto add = [&](std::string_view piece) {
    if (pieceCount == std::size(pieces)) throw std::invalid_argument("FormatLine: template too long");
    pieces[pieceCount++] = piece;
    length += piece.size();
  };
  for (std::size_t i = 0; i + 1 < lineTemplate.size(); ++i) {
    if (lineTemplate[i] != '%' || (lineTemplate[i + 1] != 's' && lineTemplate[i + 1] != 'g')) continue;
    if (next == arguments.end()) throw std::invalid_argument("FormatLine: too few arguments");
    add(lineTemplate.substr(copiedFrom, i - copiedFrom));
    if (lineTemplate[i + 1] == 'g') {
      const double* value = std::get_if<double>(next);
      if (value == nullptr || numberCount == std::size(numbers)) {
        throw std::invalid_argument("FormatLine: %g needs a double");
      }
      char* buffer = numbers[numberCount++];
      add({buffer, GeneralNumberText(*value, DecimalMark, buffer)});
    } else if (const char* c = std::get_if<char>(next)) {
      add({c, 1});
    } else if (const std::string_view* s = std::get_if<std::string_view>(next)) {
      add(*s);
    } else {
      throw std::invalid_argument("FormatLine: %s needs a character or a text");
    }
    ++next;
    copiedFrom = i + 2;
    ++i;
  }
  add(lineTemplate.substr(copiedFrom));
  if (length > kMaxLineLength) throw EConvertError();
  std::string line;
  line.reserve(length);
  for (std::size_t k = 0; k < pieceCount; ++k) line.append(pieces[k]);
  return line;
}

}  // namespace tessolo
