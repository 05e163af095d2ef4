// The conversions between the terminal's UTF-8 and the core's Windows-1252.
#include "charset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tessolo {
namespace {

using namespace std::string_view_literals;

struct Conversion {
  const char* what;
  std::string_view utf8;
  std::string_view windows1252;
};

// Each character gives one byte; what an edit line of the set could not hold
// gives "?", one for each character and one for each byte that is not UTF-8.
const Conversion kFromUtf8[] = {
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

TEST(CharsetFromUtf8, OneByteForEachCharacter) {
  TCharsetConverter converter;
  for (const Conversion& c : kFromUtf8) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(converter.FromUtf8(c.utf8), c.windows1252);
  }
}

TEST(CharsetToUtf8, WindowsCharactersAndUndefinedBytes) {
  TCharsetConverter converter;
  EXPECT_EQ(converter.ToUtf8("P = 1+1"), "P = 1+1");
  EXPECT_EQ(converter.ToUtf8("\x80\x9C\xA0\xE0\xE9\xFF"),
            "\xE2\x82\xAC\xC5\x93\xC2\xA0\xC3\xA0\xC3\xA9\xC3\xBF");
  // The five bytes that Windows-1252 leaves undefined.
  EXPECT_EQ(converter.ToUtf8("a\x81\x8D\x8F\x90\x9D" "b"), "a?????b");
}

TEST(CharsetToUtf8, EveryDefinedByteComesBack) {
  TCharsetConverter converter;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    const std::string utf8 = converter.ToUtf8(text);
    if (utf8 == "?") continue;  // undefined, checked above
    SCOPED_TRACE(byte);
    EXPECT_EQ(converter.FromUtf8(utf8), text);
  }
}

TEST(CharsetWriteUtf8, WritesWhatToUtf8GivesInChunks) {
  TCharsetConverter converter;
  // Many times longer in UTF-8 than the buffer of one chunk, then an
  // undefined byte and one character more.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "\x80\xE9x";
  text += "\x81\x80";
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&written, &size);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(converter.WriteUtf8(stream, text));
  std::fclose(stream);
  EXPECT_EQ(std::string(written, size), converter.ToUtf8(text));
  EXPECT_EQ(size, 2000u * 6 + 1 + 3);
  std::free(written);
}

TEST(CharsetWriteUtf8, FalseWhenTheStreamFails) {
  TCharsetConverter converter;
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(converter.WriteUtf8(full, "P = 5"));
  std::fclose(full);
}

}  // namespace
}  // namespace tessolo
