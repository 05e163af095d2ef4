// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows-1252, the single-byte character set of every text inside the
// engine and the core, and its conversions to and from Unicode. Every front
// end converts here, through one table of the 256 bytes, so that all of them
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
// The conversions keep no state: any thread may call them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace tessolo::windows1252 {

// UTF-8 in:
//   "caf\xC3\xA9 \xE2\x82\xAC"  ->  "caf\xE9 \x80"
//   "1\xE4\xB8\xAD" "2"         ->  "1?2"    (U+4E2D)
//   "\xF0\x9F\x98\x80"          ->  "?"      (U+1F600)
//   "\xC2\x81"                  ->  "?"      (U+0081)
//   "1\xE2\x82" "2"             ->  "1??2"   (a cut-off character: two bytes)
std::string FromUtf8(std::string_view utf8);
// The first `characters` characters of what FromUtf8 gives, reading no more
// of utf8 than they take: at most kMaxUtf8CharacterLength bytes each.
std::string FromUtf8(std::string_view utf8, std::size_t characters);
inline constexpr std::size_t kMaxUtf8CharacterLength = 4;

// A text from outside the program that is shown as it came, such as the
// program's own name, UTF-8 in and out: every character is kept, outside
// Windows-1252 too, but what no text of the program holds becomes "?" as in
// FromUtf8: each byte that is not valid UTF-8, U+0000 and the C1 controls
// U+0080 to U+009F.
//   "calcul\xC3\xA9"             ->  "calcul\xC3\xA9"
//   "\xE8\xA8\x88\xE7\xAE\x97"      ->  "\xE8\xA8\x88\xE7\xAE\x97"   (U+8A08 U+7B97)
//   "a\xC2\x9B" "b\xFF"            ->  "a?b?"
std::string ShownUtf8(std::string_view utf8);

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

// UTF-16 out:
//   "caf\xE9 \x80"              ->  u"caf\u00E9 \u20AC"
//   "a\x81" "b"                 ->  u"a?b"
std::u16string ToUtf16(std::string_view text);
// One byte: ToUtf16(byte) is u'\u20AC' for 0x80, u'?' for 0x81.
char16_t ToUtf16(char byte) noexcept;

// A text in a character set of the C library, by its iconv name ("UTF-8",
// "ISO-8859-1", the CODESET of a locale), converted to Windows-1252 exactly:
// nothing when a character of it has no byte in Windows-1252, when it is no
// valid text of that set, or when the C library does not know the set. For
// texts such as a locale's decimal separator, where "?" would be wrong. The
// one use of iconv: the set is the locale's own, which no table here holds.
//   (",", "UTF-8")                  ->  ","
//   ("\xC2\xA0", "UTF-8")           ->  "\xA0"   (U+00A0)
//   ("\xA0", "ISO-8859-1")          ->  "\xA0"
//   ("\xD9\xAB", "UTF-8")           ->  nothing  (U+066B, the Arabic decimal separator)
//   (",", "NO-SUCH-SET")            ->  nothing
std::optional<std::string> FromCodeset(std::string_view text, const char* codeset);

}  // namespace tessolo::windows1252
