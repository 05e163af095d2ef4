#include "charset.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tessolo {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

iconv_t Open(const char* to, const char* from) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == kNoConverter) {
    throw std::system_error(errno, std::generic_category(),
                            std::string("iconv_open(") + to + ", " + from + ")");
  }
  return converter;
}

// iconv takes the input as char** but never writes through it.
char* InputOf(std::string_view text) noexcept { return const_cast<char*>(text.data()); }

// Converts the single-byte text to UTF-8 in chunks of a buffer on the stack
// and hands each chunk to sink(data, size), which gives false to stop.
template <typename Sink>
bool ConvertToUtf8(iconv_t converter, std::string_view text, Sink&& sink) noexcept(noexcept(sink("", 0))) {
  char buffer[1024];
  char* in = InputOf(text);
  std::size_t inLeft = text.size();
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // One byte in gives at most three out, so a full buffer (E2BIG) always
    // holds something; any other stop is a byte that the set leaves undefined.
    const bool undefinedByte = iconv(converter, &in, &inLeft, &out, &outLeft) == kFailed && errno != E2BIG;
    if (!sink(buffer, static_cast<std::size_t>(out - buffer))) return false;
    if (undefinedByte) {
      if (!sink("?", 1)) return false;
      ++in;
      --inLeft;
    }
  }
  return true;
}

}  // namespace

TCharsetConverter::TCharsetConverter(const char* charset)
    : fromUtf8_(Open(charset, "UTF-8")), toUtf8_(kNoConverter), utf8ToUtf32_(kNoConverter) {
  try {
    toUtf8_ = Open("UTF-8", charset);
    utf8ToUtf32_ = Open("UTF-32LE", "UTF-8");
  } catch (...) {
    iconv_close(fromUtf8_);
    if (toUtf8_ != kNoConverter) iconv_close(toUtf8_);
    throw;
  }
}

TCharsetConverter::~TCharsetConverter() {
  iconv_close(fromUtf8_);
  iconv_close(toUtf8_);
  iconv_close(utf8ToUtf32_);
}

std::size_t TCharsetConverter::CharacterLength(std::string_view text) noexcept {
  // Room for exactly one UTF-32 character: the converter stops after the
  // first character, or before it when its bytes are not valid UTF-8.
  char unit[4];
  char* out = unit;
  std::size_t outLeft = sizeof unit;
  char* in = InputOf(text);
  std::size_t inLeft = std::min<std::size_t>(text.size(), 4);
  iconv(utf8ToUtf32_, nullptr, nullptr, nullptr, nullptr);
  iconv(utf8ToUtf32_, &in, &inLeft, &out, &outLeft);
  return in > text.data() ? static_cast<std::size_t>(in - text.data()) : 1;
}

std::string TCharsetConverter::FromUtf8(std::string_view utf8) {
  // Every character gives one byte, so the result is never longer.
  std::string text(utf8.size(), '\0');
  char* in = InputOf(utf8);
  std::size_t inLeft = utf8.size();
  char* out = text.data();
  std::size_t outLeft = text.size();
  iconv(fromUtf8_, nullptr, nullptr, nullptr, nullptr);
  // The converter stops at a character that the set lacks or at bytes that
  // are not UTF-8 (EILSEQ), or at a character cut off by the end (EINVAL).
  while (iconv(fromUtf8_, &in, &inLeft, &out, &outLeft) == kFailed && outLeft > 0) {
    *out++ = '?';
    --outLeft;
    const std::size_t skipped = CharacterLength({in, inLeft});
    in += skipped;
    inLeft -= skipped;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  std::replace(text.begin(), text.end(), '\0', '?');
  return text;
}

std::string TCharsetConverter::ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  ConvertToUtf8(toUtf8_, text, [&utf8](const char* data, std::size_t size) {
    utf8.append(data, size);
    return true;
  });
  return utf8;
}

bool TCharsetConverter::WriteUtf8(std::FILE* stream, std::string_view text) noexcept {
  return ConvertToUtf8(toUtf8_, text, [stream](const char* data, std::size_t size) noexcept {
    return std::fwrite(data, 1, size, stream) == size;
  });
}

}  // namespace tessolo
