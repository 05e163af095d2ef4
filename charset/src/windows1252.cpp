// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/windows1252.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <system_error>
#include <utility>

namespace tessolo {

namespace {

constexpr char kWindows1252[] = "WINDOWS-1252";
// char16_t in the machine's own byte order, as std::u16string holds it.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// One iconv descriptor, closed with its owner.
class TDescriptor {
 public:
  // Throws std::system_error when the C library has no such conversion.
  TDescriptor(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
    if (descriptor_ == kNoDescriptor) {
      throw std::system_error(errno, std::generic_category(),
                              std::string("iconv_open(") + to + ", " + from + ")");
    }
  }
  ~TDescriptor() { iconv_close(descriptor_); }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;

  // Converts what it can of in to out, as iconv does, and gives iconv's result.
  std::size_t Convert(char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) noexcept {
    return iconv(descriptor_, &in, &inLeft, &out, &outLeft);
  }
  // Back to the initial shift state.
  void Reset() noexcept { iconv(descriptor_, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t descriptor_;
};

// iconv takes the input as char** but never writes through it.
char* InputOf(const void* data) noexcept { return static_cast<char*>(const_cast<void*>(data)); }

// Converts a Unicode text to Windows-1252 into a result of one byte for each
// code unit, which is never too short: each character gives one byte. At
// each place where the converter stops, at a character that Windows-1252
// lacks, at units that form no character, or at a character cut off by the
// end, a "?" goes out and skip(in, inLeft) gives how many bytes of the input
// to pass over. U+0000 becomes "?" too.
template <typename Skip>
std::string ToSingleBytes(TDescriptor& descriptor, const void* data, std::size_t bytes, std::size_t units,
                          Skip&& skip) {
  std::string text(units, '\0');
  char* in = InputOf(data);
  std::size_t inLeft = bytes;
  char* out = text.data();
  std::size_t outLeft = text.size();
  descriptor.Reset();
  while (descriptor.Convert(in, inLeft, out, outLeft) == kFailed && inLeft > 0) {
    *out++ = '?';
    --outLeft;
    const std::size_t skipped = skip(in, inLeft);
    in += skipped;
    inLeft -= skipped;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  std::replace(text.begin(), text.end(), '\0', '?');
  return text;
}

// Converts the Windows-1252 text to UTF-8 in chunks of a buffer on the stack
// and hands each chunk to sink(data, size), which gives false to stop.
template <typename Sink>
bool ToUtf8Chunks(TDescriptor& toUtf8, std::string_view text, Sink&& sink) noexcept(noexcept(sink("", 0))) {
  char buffer[1024];
  char* in = InputOf(text.data());
  std::size_t inLeft = text.size();
  toUtf8.Reset();
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // One byte in gives at most three out, so a full buffer (E2BIG) always
    // holds something; any other stop is a byte that the set leaves undefined.
    const bool undefinedByte = toUtf8.Convert(in, inLeft, out, outLeft) == kFailed && errno != E2BIG;
    if (!sink(buffer, static_cast<std::size_t>(out - buffer))) return false;
    if (undefinedByte) {
      if (!sink("?", 1)) return false;
      ++in;
      --inLeft;
    }
  }
  return true;
}

// The character of each byte in UTF-16, as the converter gives it; "?" for
// the bytes that Windows-1252 leaves undefined.
std::array<char16_t, 256> Utf16Table() {
  TDescriptor toUtf16(kUtf16, kWindows1252);
  std::array<char16_t, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    char single = static_cast<char>(byte);
    char* in = &single;
    std::size_t inLeft = 1;
    char16_t unit = u'?';
    char* out = reinterpret_cast<char*>(&unit);
    std::size_t outLeft = sizeof unit;
    toUtf16.Reset();
    if (toUtf16.Convert(in, inLeft, out, outLeft) == kFailed) unit = u'?';
    table[byte] = unit;
  }
  return table;
}

}  // namespace

struct TWindows1252Converter::TState {
  TDescriptor fromUtf8{kWindows1252, "UTF-8"};
  TDescriptor fromUtf16{kWindows1252, kUtf16};
  TDescriptor toUtf8{"UTF-8", kWindows1252};
  // Measures the UTF-8 character at a place where fromUtf8 stopped.
  TDescriptor utf8ToUtf32{kUtf32, "UTF-8"};
  std::array<char16_t, 256> utf16 = Utf16Table();

  // The length of the UTF-8 character at the start of the input, or 1 when
  // its first bytes are no valid UTF-8 character.
  std::size_t Utf8CharacterLength(const char* in, std::size_t inLeft) noexcept {
    // Room for exactly one UTF-32 character: the converter stops after the
    // first character, or before it when its bytes are not valid UTF-8.
    char unit[4];
    char* out = unit;
    std::size_t outLeft = sizeof unit;
    char* from = InputOf(in);
    std::size_t fromLeft = std::min<std::size_t>(inLeft, 4);
    utf8ToUtf32.Reset();
    utf8ToUtf32.Convert(from, fromLeft, out, outLeft);
    return from > in ? static_cast<std::size_t>(from - in) : 1;
  }
};

TWindows1252Converter::TWindows1252Converter() : state_(std::make_unique<TState>()) {}
TWindows1252Converter::~TWindows1252Converter() = default;
TWindows1252Converter::TWindows1252Converter(TWindows1252Converter&&) noexcept = default;
TWindows1252Converter& TWindows1252Converter::operator=(TWindows1252Converter&&) noexcept = default;

std::string TWindows1252Converter::FromUtf8(std::string_view utf8) {
  return ToSingleBytes(state_->fromUtf8, utf8.data(), utf8.size(), utf8.size(),
                       [this](const char* in, std::size_t inLeft) noexcept {
                         return state_->Utf8CharacterLength(in, inLeft);
                       });
}

std::string TWindows1252Converter::FromUtf16(std::u16string_view utf16) {
  const char16_t* const begin = utf16.data();
  const char16_t* const end = begin + utf16.size();
  return ToSingleBytes(state_->fromUtf16, begin, utf16.size() * sizeof(char16_t), utf16.size(),
                       [begin, end](const char* in, std::size_t /*inLeft*/) noexcept {
                         // The converter stops between code units: a high
                         // surrogate with a low one after it is one character,
                         // every other unit is one by itself.
                         const char16_t* unit = begin + (in - reinterpret_cast<const char*>(begin)) /
                                                            static_cast<std::ptrdiff_t>(sizeof(char16_t));
                         const bool pair = *unit >= 0xD800 && *unit <= 0xDBFF && unit + 1 < end &&
                                           unit[1] >= 0xDC00 && unit[1] <= 0xDFFF;
                         return (pair ? 2 : 1) * sizeof(char16_t);
                       });
}

std::string TWindows1252Converter::ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  ToUtf8Chunks(state_->toUtf8, text, [&utf8](const char* data, std::size_t size) {
    utf8.append(data, size);
    return true;
  });
  return utf8;
}

bool TWindows1252Converter::WriteUtf8(std::FILE* stream, std::string_view text) noexcept {
  return ToUtf8Chunks(state_->toUtf8, text, [stream](const char* data, std::size_t size) noexcept {
    return std::fwrite(data, 1, size, stream) == size;
  });
}

std::u16string TWindows1252Converter::ToUtf16(std::string_view text) const {
  std::u16string utf16(text.size(), u'\0');
  std::transform(text.begin(), text.end(), utf16.begin(), [this](char byte) { return ToUtf16(byte); });
  return utf16;
}

char16_t TWindows1252Converter::ToUtf16(char byte) const noexcept {
  return state_->utf16[static_cast<unsigned char>(byte)];
}

std::optional<std::string> Windows1252FromCodeset(std::string_view text, const char* codeset) {
  const iconv_t descriptor = iconv_open(kWindows1252, codeset);
  if (descriptor == kNoDescriptor) return std::nullopt;
  const std::unique_ptr<void, int (*)(iconv_t)> closer(descriptor, iconv_close);
  // One byte in gives at most one byte out in nearly every set; the result
  // grows for the others.
  std::string result(text.size() + 4, '\0');
  char* in = InputOf(text.data());
  std::size_t inLeft = text.size();
  std::size_t written = 0;
  // After the text, a call without input ends the set's shift state.
  for (bool ended = false; !ended;) {
    const bool ending = inLeft == 0;
    char* out = result.data() + written;
    std::size_t outLeft = result.size() - written;
    const std::size_t converted = ending ? iconv(descriptor, nullptr, nullptr, &out, &outLeft)
                                         : iconv(descriptor, &in, &inLeft, &out, &outLeft);
    written = static_cast<std::size_t>(out - result.data());
    if (converted == kFailed && errno == E2BIG) {
      result.resize(result.size() * 2);
      continue;
    }
    // A character that Windows-1252 lacks, bytes that are no character of
    // the set (EILSEQ) or a character cut off by the end (EINVAL); a count
    // above 0 tells of characters converted to something else.
    if (converted != 0) return std::nullopt;
    ended = ending;
  }
  result.resize(written);
  return result;
}

}  // namespace tessolo
