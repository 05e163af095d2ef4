// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/windows1252.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace tessolo::windows1252 {

namespace {

// What a byte of no character gives, and what stands for a character that
// the set lacks.
constexpr char kReplacement = '?';

// The characters of 0x80 to 0x9F, where Windows-1252 differs from Latin-1;
// 0 for the five bytes it leaves undefined.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The character of each byte; 0 for an undefined byte (byte 0 is U+0000,
// told apart by its place). Every byte outside 0x80 to 0x9F is the code
// point of the same number.
constexpr std::array<char16_t, 256> kCharacters = [] {
  std::array<char16_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
  }
  return table;
}();

constexpr bool Defined(std::size_t byte) { return byte == 0 || kCharacters[byte] != 0; }

static_assert(std::count_if(kCharacters.begin(), kCharacters.end(), [](char16_t c) { return c != 0; }) + 1 ==
                  251,
              "Windows-1252 defines 251 of the 256 bytes");
// No two bytes share a character, so the way back is unambiguous.
static_assert([] {
  for (std::size_t a = 1; a < kCharacters.size(); ++a) {
    for (std::size_t b = a + 1; b < kCharacters.size(); ++b) {
      if (kCharacters[a] != 0 && kCharacters[a] == kCharacters[b]) return false;
    }
  }
  return true;
}());

// The byte of a Unicode character, or "?" when Windows-1252 lacks it;
// U+0000 gives "?" too.
constexpr char ByteOf(char32_t c) noexcept {
  if (c == 0) return kReplacement;
  // Latin-1 but for its C1 controls, whose places hold other characters.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t k = 0; k < std::size(kHighControls); ++k) {
    if (kHighControls[k] == c) return static_cast<char>(0x80 + k);
  }
  return kReplacement;
}

static_assert([] {
  for (std::size_t byte = 1; byte < kCharacters.size(); ++byte) {
    if (Defined(byte) && ByteOf(kCharacters[byte]) != static_cast<char>(byte)) return false;
  }
  return true;
}(), "every defined byte reads back as itself");

// The UTF-8 character at the start of text: its code point and its length,
// or a length of 0 when its first byte begins no valid character (a stray
// continuation byte, an overlong form, a surrogate, a code point beyond
// U+10FFFF, or a character cut off).
struct TDecoded {
  char32_t c;
  std::size_t length;
};

constexpr TDecoded DecodeUtf8(std::string_view text) noexcept {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return {first, 1};
  std::size_t length;
  char32_t c;
  // The range of the second byte, narrower after E0, ED, F0 and F4, is what
  // refuses overlong forms, surrogates and code points beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    c = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    c = first & 0x0F;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    c = first & 0x07;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {0, 0};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

static_assert(DecodeUtf8("\xE2\x82\xAC").c == 0x20AC && DecodeUtf8("\xC0\xAF").length == 0 &&
              DecodeUtf8("\xED\xA0\x80").length == 0 && DecodeUtf8("\xF4\x90\x80\x80").length == 0);

// Writes the UTF-8 form of a byte's character at out and gives its length,
// 1 to 3: every character of the set lies in the Basic Multilingual Plane.
std::size_t EncodeUtf8(char byte, char* out) noexcept {
  const char16_t c = ToUtf16(byte);
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (c >> 12));
  out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
  return 3;
}
constexpr std::size_t kMaxUtf8Length = 3;

// Converts the text to UTF-8 in chunks of a buffer on the stack and hands
// each chunk to sink(data, size), which gives false to stop.
template <typename Sink>
bool ToUtf8Chunks(std::string_view text, Sink&& sink) noexcept(noexcept(sink("", 0))) {
  char buffer[1024];
  std::size_t used = 0;
  for (const char byte : text) {
    if (used + kMaxUtf8Length > sizeof buffer) {
      if (!sink(buffer, used)) return false;
      used = 0;
    }
    used += EncodeUtf8(byte, buffer + used);
  }
  return used == 0 || sink(buffer, used);
}

bool IsHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

char16_t ToUtf16(char byte) noexcept {
  const auto index = static_cast<unsigned char>(byte);
  return Defined(index) ? kCharacters[index] : static_cast<char16_t>(kReplacement);
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string utf16(text.size(), u'\0');
  std::transform(text.begin(), text.end(), utf16.begin(), [](char byte) { return ToUtf16(byte); });
  return utf16;
}

std::string ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  ToUtf8Chunks(text, [&utf8](const char* data, std::size_t size) {
    utf8.append(data, size);
    return true;
  });
  return utf8;
}

bool WriteUtf8(std::FILE* stream, std::string_view text) noexcept {
  return ToUtf8Chunks(text, [stream](const char* data, std::size_t size) noexcept {
    return std::fwrite(data, 1, size, stream) == size;
  });
}

std::string FromUtf8(std::string_view utf8) { return FromUtf8(utf8, utf8.size()); }

std::string FromUtf8(std::string_view utf8, std::size_t characters) {
  std::string text;
  text.reserve(std::min(utf8.size(), characters));
  while (!utf8.empty() && text.size() < characters) {
    const TDecoded decoded = DecodeUtf8(utf8);
    text += decoded.length == 0 ? kReplacement : ByteOf(decoded.c);
    utf8.remove_prefix(std::max<std::size_t>(decoded.length, 1));
  }
  return text;
}

std::string ShownUtf8(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    const TDecoded decoded = DecodeUtf8(utf8);
    if (decoded.length == 0 || decoded.c == 0 || (decoded.c >= 0x80 && decoded.c <= 0x9F)) {
      text += kReplacement;
    } else {
      text.append(utf8.substr(0, decoded.length));
    }
    utf8.remove_prefix(std::max<std::size_t>(decoded.length, 1));
  }
  return text;
}

std::string FromUtf16(std::u16string_view utf16) {
  std::string text;
  text.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (IsHighSurrogate(unit) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      // A character beyond the Basic Multilingual Plane: none is in the set.
      text += kReplacement;
      ++i;
    } else {
      // A lone surrogate gives "?" as a character outside the set does.
      text += ByteOf(unit);
    }
  }
  return text;
}

std::optional<std::string> FromCodeset(std::string_view text, const char* codeset) {
  const iconv_t descriptor = iconv_open("UTF-8", codeset);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const std::unique_ptr<void, int (*)(iconv_t)> closer(descriptor, iconv_close);
  constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
  // UTF-8 takes at most four bytes for a character, and no set gives a
  // character for less than one byte: 4 per byte always holds the text,
  // and the room beyond it the end of a shift state.
  std::string utf8(4 * text.size() + 16, '\0');
  char* in = const_cast<char*>(text.data());  // iconv never writes through it
  std::size_t inLeft = text.size();
  char* out = utf8.data();
  std::size_t outLeft = utf8.size();
  // Bytes that are no character of the set (EILSEQ), a character cut off by
  // the end (EINVAL); a count above 0 tells of characters converted to
  // something else. After the text, a call without input ends the set's
  // shift state.
  if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != 0 ||
      iconv(descriptor, nullptr, nullptr, &out, &outLeft) == kFailed) {
    return std::nullopt;
  }
  utf8.resize(static_cast<std::size_t>(out - utf8.data()));
  // Each character to its byte, exactly: none may become "?".
  std::string result;
  for (std::string_view rest = utf8; !rest.empty();) {
    const TDecoded decoded = DecodeUtf8(rest);
    const char byte = ByteOf(decoded.c);
    if (decoded.length == 0 || (byte == kReplacement && decoded.c != U'?' && decoded.c != 0)) return std::nullopt;
    result += decoded.c == 0 ? '\0' : byte;
    rest.remove_prefix(decoded.length);
  }
  return result;
}

}  // namespace tessolo::windows1252
