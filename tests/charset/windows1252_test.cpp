// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversions between Windows-1252 and Unicode, against a table of the
// set written out here and encoders of UTF-8 and UTF-16 of the test's own.
#include "tessolo/windows1252.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessolo {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The characters of 0x80 to 0x9F, where Windows-1252 differs from Latin-1;
// 0 for the five bytes it leaves undefined. Every other byte is the code
// point of the same number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The character of a byte, or nothing for an undefined one.
std::optional<char32_t> CharacterOf(int byte) {
  if (byte < 0x80 || byte > 0x9F) return static_cast<char32_t>(byte);
  if (kHighControls[byte - 0x80] == 0) return std::nullopt;
  return kHighControls[byte - 0x80];
}

std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

std::u16string Utf16Of(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  c -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

// The text between "a" and "b".
template <typename Text>
Text Between(const Text& text) {
  Text between(1, 'a');
  between += text;
  between += 'b';
  return between;
}

std::string Byte(int byte) { return std::string(1, static_cast<char>(byte)); }

std::string WrittenUtf8(std::string_view text) {
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&written, &size);
  EXPECT_NE(stream, nullptr);
  EXPECT_TRUE(windows1252::WriteUtf8(stream, text));
  std::fclose(stream);
  std::string result(written, size);
  std::free(written);
  return result;
}

// Every byte out, in UTF-8 and UTF-16, and back in; the five undefined bytes
// go out as "?", and NUL comes back as "?", which an edit line cannot hold.
TEST(Windows1252Test, EveryByteOutAndBack) {
  std::string all;
  std::string allUtf8;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::optional<char32_t> c = CharacterOf(byte);
    const std::string utf8 = c ? Utf8Of(*c) : "?";
    const std::u16string utf16 = c ? Utf16Of(*c) : u"?";
    EXPECT_EQ(windows1252::ToUtf8(Byte(byte)), utf8);
    EXPECT_EQ(windows1252::ToUtf16(Byte(byte)), utf16);
    EXPECT_EQ(windows1252::ToUtf16(static_cast<char>(byte)), utf16[0]);
    const std::string back = c && byte != 0 ? Byte(byte) : "?";
    EXPECT_EQ(windows1252::FromUtf8(utf8), back);
    EXPECT_EQ(windows1252::FromUtf16(utf16), back);
    all += Byte(byte);
    allUtf8 += utf8;
  }
  // All in one text, and through the stream.
  EXPECT_EQ(windows1252::ToUtf8(all), allUtf8);
  EXPECT_EQ(WrittenUtf8(all), allUtf8);
  EXPECT_EQ(windows1252::ToUtf16(all).size(), 256u);
}

struct TCharacter {
  const char* what;
  char32_t c;
  int byte;  // '?' for a character outside Windows-1252
};

// Unicode characters in, each between two letters, from UTF-8 and UTF-16.
TEST(Windows1252Test, EachCharacterIsOneByte) {
  std::vector<TCharacter> characters = {
      {"ASCII letter", U'A', 'A'},
      {"ASCII tilde", U'~', '~'},
      {"tab", U'\t', '\t'},
      {"escape", 0x1B, 0x1B},
      {"delete", 0x7F, 0x7F},
      {"no-break space", 0xA0, 0xA0},
      {"e acute", 0xE9, 0xE9},
      {"y diaeresis", 0xFF, 0xFF},
      {"C1 control without a byte", 0x80, '?'},
      {"C1 control without a byte", 0x9F, '?'},
      {"U+0081, byte 0x81 undefined", 0x81, '?'},
      {"U+008D, byte 0x8D undefined", 0x8D, '?'},
      {"U+008F, byte 0x8F undefined", 0x8F, '?'},
      {"U+0090, byte 0x90 undefined", 0x90, '?'},
      {"U+009D, byte 0x9D undefined", 0x9D, '?'},
      {"Latin Extended-A without a byte", 0x0100, '?'},
      {"CJK", 0x4E2D, '?'},
      {"replacement character", 0xFFFD, '?'},
      {"supplementary plane", 0x1F600, '?'},
      {"last code point", 0x10FFFF, '?'},
      {"NUL", 0, '?'},
  };
  int highCharacters = 0;
  for (int byte = 0x80; byte <= 0x9F; ++byte) {
    if (const std::optional<char32_t> c = CharacterOf(byte)) {
      characters.push_back({"0x80-0x9F", *c, byte});
      ++highCharacters;
    }
  }
  ASSERT_EQ(highCharacters, 27) << "Windows-1252 defines 27 of the 32 bytes 0x80 to 0x9F";
  for (const TCharacter& c : characters) {
    SCOPED_TRACE(testing::Message() << c.what << " U+" << std::hex << static_cast<unsigned>(c.c));
    const std::string expected = Between(Byte(c.byte));
    EXPECT_EQ(windows1252::FromUtf8(Between(Utf8Of(c.c))), expected);
    EXPECT_EQ(windows1252::FromUtf16(Between(Utf16Of(c.c))), expected);
  }
}

struct TFromUtf16Case {
  const char* what;
  std::u16string_view utf16;
  std::string_view windows1252;
};

TEST(Windows1252Test, LoneSurrogatesAreOneQuestionMarkEach) {
  const TFromUtf16Case kCases[] = {
      {"high alone", u"a\xD83D" "b", "a?b"},
      {"low alone", u"a\xDE00" "b", "a?b"},
      {"high at the end", u"a\xD83D", "a?"},
      {"low first", u"\xDE00" "a", "?a"},
      {"low before high", u"\xDE00\xD83D", "??"},
      {"two highs, then a pair", u"\xD83D\xD83D\xDE00", "??"},
      {"pair, then a low", u"\xD83D\xDE00\xDE00", "??"},
      {"empty", u"", ""},
  };
  for (const TFromUtf16Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(windows1252::FromUtf16(c.utf16), c.windows1252);
  }
}

struct TFromUtf8Case {
  const char* what;
  std::string_view utf8;
  std::string_view windows1252;
};

// What an edit line of the set could not hold gives "?", one for each
// character and one for each byte that is not UTF-8.
TEST(Windows1252Test, OneByteForEachCharacterOfUtf8) {
  const TFromUtf8Case kCases[] = {
      {"ASCII as it is", "2+3*(4-1)/x", "2+3*(4-1)/x"},
      {"Latin-1 letters", "\xC3\xA9\xC3\xA8\xC3\xBF", "\xE9\xE8\xFF"},
      {"no-break space", "\xC2\xA0", "\xA0"},
      {"the set's own 0x80 to 0x9F, not Latin-1's", "\xE2\x82\xAC\xC5\x93\xE2\x80\x94", "\x80\x9C\x97"},
      {"character outside the set", "a\xE4\xB8\xAD" "b", "a?b"},
      {"four-byte character", "\xF0\x9F\x98\x80" "1", "?1"},
      {"code point that the set leaves undefined", "\xC2\x81", "?"},
      {"stray continuation byte", "1\x80" "2", "1?2"},
      {"bytes never in UTF-8", "\xFF\xFE", "??"},
      {"cut-off sequence, one per byte", "\xE2\x82" "1", "??1"},
      {"cut-off sequence at the end", "1\xE2\x82", "1??"},
      {"overlong encoding", "\xC0\xAF", "??"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"NUL", "1\0" "2"sv, "1?2"},
      {"empty", "", ""},
  };
  for (const TFromUtf8Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(windows1252::FromUtf8(c.utf8), c.windows1252);
  }
}

// A prefix of so many characters, counted as the whole conversion counts
// them: the same characters, however the text goes on.
TEST(Windows1252Test, FromUtf8PrefixIsTheStartOfTheWholeConversion) {
  const std::string texts[] = {
      "2+3*(4-1)/x", "\xC3\xA9\xE2\x82\xAC" "a\xE4\xB8\xAD\xF0\x9F\x98\x80", "1\xE2\x82" "2\xFF\xC0\xAF", "",
  };
  for (const std::string& text : texts) {
    const std::string whole = windows1252::FromUtf8(text);
    for (std::size_t characters = 0; characters <= whole.size() + 1; ++characters) {
      SCOPED_TRACE(text + " cut to " + std::to_string(characters));
      EXPECT_EQ(windows1252::FromUtf8(text, characters), whole.substr(0, characters));
      // No more bytes than kMaxUtf8CharacterLength a character are read.
      const std::string_view read =
          std::string_view(text).substr(0, characters * windows1252::kMaxUtf8CharacterLength);
      EXPECT_EQ(windows1252::FromUtf8(read, characters), whole.substr(0, characters));
    }
  }
}

// A name from outside keeps every character it can show.
TEST(Windows1252Test, ShownUtf8KeepsCharactersOutsideTheSet) {
  struct TCase {
    const char* what;
    std::string_view utf8;
    std::string_view shown;
  };
  const TCase kCases[] = {
      {"ASCII as it is", "tessolo", "tessolo"},
      {"Latin-1 and the set's own", "calcul\xC3\xA9\xE2\x82\xAC", "calcul\xC3\xA9\xE2\x82\xAC"},
      {"outside the set, kept", "\xE8\xA8\x88\xE7\xAE\x97", "\xE8\xA8\x88\xE7\xAE\x97"},
      {"four-byte character, kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"C1 controls", "a\xC2\x9B" "b\xC2\x80", "a?b?"},
      {"C0 controls kept, for the writer to show", "\x1B" "c", "\x1B" "c"},
      {"NUL", "1\0" "2"sv, "1?2"},
      {"not UTF-8, one per byte", "\xFF\xE2\x82" "1\xC0\xAF", "???1??"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(windows1252::ShownUtf8(c.utf8), c.shown);
  }
}

TEST(Windows1252Test, ToUtf8WindowsCharactersAndUndefinedBytes) {
  EXPECT_EQ(windows1252::ToUtf8("P = 1+1"), "P = 1+1");
  EXPECT_EQ(windows1252::ToUtf8("\x80\x9C\xA0\xE0\xE9\xFF"),
            "\xE2\x82\xAC\xC5\x93\xC2\xA0\xC3\xA0\xC3\xA9\xC3\xBF");
  // The five bytes that Windows-1252 leaves undefined.
  EXPECT_EQ(windows1252::ToUtf8("a\x81\x8D\x8F\x90\x9D" "b"), "a?????b");
  EXPECT_EQ(windows1252::ToUtf16("a\x81\x8D\x8F\x90\x9D" "b"), u"a?????b");
}

TEST(Windows1252Test, WriteUtf8WritesWhatToUtf8GivesInChunks) {
  // Many times longer in UTF-8 than the buffer of one chunk, then an
  // undefined byte and one character more.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "\x80\xE9x";
  text += "\x81\x80";
  const std::string written = WrittenUtf8(text);
  EXPECT_EQ(written, windows1252::ToUtf8(text));
  EXPECT_EQ(written.size(), 2000u * 6 + 1 + 3);
}

TEST(Windows1252Test, WriteUtf8FalseWhenTheStreamFails) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(windows1252::WriteUtf8(full, "P = 5"));
  std::fclose(full);
}

// Each call starts afresh: a conversion cut off in one call leaves nothing
// behind for the next.
TEST(Windows1252Test, NoStateBetweenCalls) {
  EXPECT_EQ(windows1252::FromUtf8("1\xE2\x82"), "1??");
  EXPECT_EQ(windows1252::FromUtf8("\xAC" "2"), "?2");
  EXPECT_EQ(windows1252::FromUtf16(u"1\xD83D"), "1?");
  EXPECT_EQ(windows1252::FromUtf16(u"\xDE00" "2"), "?2");
}

struct TCodesetCase {
  const char* what;
  std::string_view text;
  const char* codeset;
  std::optional<std::string> windows1252;
};

TEST(Windows1252FromCodeset, ExactOrNothing) {
  const TCodesetCase kCases[] = {
      {"comma in UTF-8", ",", "UTF-8", ","},
      {"point in ASCII", ".", "ANSI_X3.4-1968", "."},
      {"no-break space in UTF-8", "\xC2\xA0", "UTF-8", "\xA0"},
      {"no-break space in Latin-1", "\xA0", "ISO-8859-1", "\xA0"},
      {"euro sign in Latin-9", "\xA4", "ISO-8859-15", "\x80"},
      {"two characters", "\xC2\xA0,", "UTF-8", "\xA0,"},
      {"empty", "", "UTF-8", ""},
      {"Arabic decimal separator", "\xD9\xAB", "UTF-8", std::nullopt},
      {"narrow no-break space", "\xE2\x80\xAF", "UTF-8", std::nullopt},
      {"U+0081", "\xC2\x81", "UTF-8", std::nullopt},
      {"not UTF-8", "\xFF", "UTF-8", std::nullopt},
      {"cut off", "\xE2\x80", "UTF-8", std::nullopt},
      {"set unknown to the C library", ",", "NO-SUCH-SET", std::nullopt},
  };
  for (const TCodesetCase& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(windows1252::FromCodeset(c.text, c.codeset), c.windows1252);
  }
}

// Only the view is converted, not the text up to a NUL: it may be part of a
// longer one.
TEST(Windows1252FromCodeset, ReadsTheViewOnly) {
  const std::string_view text = "\xC3\xA9tc";
  EXPECT_EQ(windows1252::FromCodeset(text.substr(0, 2), "UTF-8"), "\xE9");
}

}  // namespace
}  // namespace tessolo
