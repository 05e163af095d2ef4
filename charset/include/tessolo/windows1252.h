// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1252, the single-byte character set of every text inside the
// engine and the core, and its conversions to and from Unicode. Every front
// end converts here, through the C library's iconv, so that all of them
// agree on every byte. The rules:
//
//   - each of the 251 characters of Windows-1252 is its byte, both ways:
//     0xE9 is U+00E9 "é", 0x80 is U+20AC "€";
//   - the five bytes that Windows-1252 leaves undefined, 0x81, 0x8D, 0x8F,
//     0x90 and 0x9D, become "?" when converted out;
//   - every Unicode character outside Windows-1252 becomes one "?": U+4E2D,
//     U+1F600, and U+0081, U+008D, U+008F, U+0090, U+009D as well; so does
//     U+0000, which an edit line cannot hold;
//   - every byte that is not valid UTF-8 becomes one "?", and so does every
//     lone surrogate of UTF-16.
//
// Converting in therefore gives one byte for each character of the input
// (and for each invalid byte or lone surrogate), and the text converted out
// reads back as the same bytes, but for "?" in place of the undefined ones.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessolo {

// The converters, opened once. Not thread-safe: a converter keeps the state
// of its descriptors between calls, so each thread needs its own. A
// converter that was moved from can only be destroyed or assigned to.
class TWindows1252Converter {
 public:
  // Opens the C library's converters; throws std::system_error when it
  // lacks one of them.
  TWindows1252Converter();
  ~TWindows1252Converter();
  TWindows1252Converter(TWindows1252Converter&&) noexcept;
  TWindows1252Converter& operator=(TWindows1252Converter&&) noexcept;

  // UTF-8 in:
  //   "caf\xC3\xA9 \xE2\x82\xAC"  ->  "caf\xE9 \x80"
  //   "1\xE4\xB8\xAD" "2"         ->  "1?2"    (U+4E2D)
  //   "\xF0\x9F\x98\x80"          ->  "?"      (U+1F600)
  //   "\xC2\x81"                  ->  "?"      (U+0081)
  //   "1\xE2\x82" "2"             ->  "1??2"   (a cut-off character: two bytes)
  std::string FromUtf8(std::string_view utf8);

  // UTF-16 in, as a QString holds it:
  //   u"caf\u00E9 \u20AC"         ->  "caf\xE9 \x80"
  //   u"\U0001F600"               ->  "?"      (a surrogate pair: one character)
  //   u"\xD83D" "1"               ->  "?1"     (a lone surrogate)
  std::string FromUtf16(std::u16string_view utf16);

  // UTF-8 out:
  //   "caf\xE9 \x80"              ->  "caf\xC3\xA9 \xE2\x82\xAC"
  //   "a\x81" "b"                 ->  "a?b"
  std::string ToUtf8(std::string_view text);

  // Writes what ToUtf8 gives to stream, through a buffer on the stack:
  // allocates nothing. False when the stream fails.
  bool WriteUtf8(std::FILE* stream, std::string_view text) noexcept;

  // UTF-16 out, byte by byte through a table that the C library's converter
  // filled once:
  //   "caf\xE9 \x80"              ->  u"caf\u00E9 \u20AC"
  //   "a\x81" "b"                 ->  u"a?b"
  std::u16string ToUtf16(std::string_view text) const;
  // One byte: ToUtf16(byte) is u'\u20AC' for 0x80, u'?' for 0x81.
  char16_t ToUtf16(char byte) const noexcept;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// A text in a character set of the C library, by its iconv name ("UTF-8",
// "ISO-8859-1", the CODESET of a locale), converted to Windows-1252 exactly:
// nothing when a character of it has no byte in Windows-1252, when it is no
// valid text of that set, or when the C library does not know the set. For
// texts such as a locale's decimal separator, where "?" would be wrong.
// Opens a converter of its own for each call, so any thread may call it.
//   (",", "UTF-8")                  ->  ","
//   ("\xC2\xA0", "UTF-8")           ->  "\xA0"   (U+00A0)
//   ("\xA0", "ISO-8859-1")          ->  "\xA0"
//   ("\xD9\xAB", "UTF-8")           ->  nothing  (U+066B, the Arabic decimal separator)
//   (",", "NO-SUCH-SET")            ->  nothing
std::optional<std::string> Windows1252FromCodeset(std::string_view text, const char* codeset);

}  // namespace tessolo
