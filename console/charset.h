// Texts cross between the terminal's UTF-8 and the core's single-byte
// Windows-1252 here only, through the C library's iconv.
#pragma once

#include <iconv.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace tessolo {

class TCharsetConverter {
 public:
  static constexpr char kCoreCharset[] = "WINDOWS-1252";

  // Opens the converters between UTF-8 and charset, a single-byte character
  // set. Throws std::system_error when the C library has none.
  explicit TCharsetConverter(const char* charset = kCoreCharset);
  ~TCharsetConverter();
  TCharsetConverter(const TCharsetConverter&) = delete;
  TCharsetConverter& operator=(const TCharsetConverter&) = delete;

  // The UTF-8 text as an edit line of the single-byte set would hold it:
  // each character as its byte; a character that the set lacks, a NUL (which
  // an edit line cannot hold) and every byte that is not valid UTF-8 become
  // "?". The result has one byte per character of the input.
  std::string FromUtf8(std::string_view utf8);

  // The single-byte text in UTF-8; a byte that the set leaves undefined
  // becomes "?".
  std::string ToUtf8(std::string_view text);

  // Writes the single-byte text to stream in UTF-8, as ToUtf8 gives it,
  // through a buffer on the stack: allocates nothing. False when the stream
  // fails.
  bool WriteUtf8(std::FILE* stream, std::string_view text) noexcept;

 private:
  // The length of the UTF-8 character at the start of text, or 1 when its
  // first bytes are no valid UTF-8 character.
  std::size_t CharacterLength(std::string_view text) noexcept;

  iconv_t fromUtf8_;
  iconv_t toUtf8_;
  iconv_t utf8ToUtf32_;  // measures CharacterLength
};

}  // namespace tessolo
