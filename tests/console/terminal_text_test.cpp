// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts for a terminal: control characters shown as `cat -v` shows them.
#include "terminal_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tessolo/windows1252.h"

namespace tessolo {
namespace {

using namespace std::string_view_literals;

std::string Written(std::string_view text, bool visibleControls) {
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&written, &size);
  EXPECT_NE(stream, nullptr);
  EXPECT_TRUE(WriteText(stream, text, visibleControls));
  std::fclose(stream);
  std::string result(written, size);
  std::free(written);
  return result;
}

struct TShown {
  const char* what;
  std::string_view text;  // Windows-1252
  std::string_view visible;
};

TEST(WriteText, ControlCharactersVisibleOnATerminal) {
  const TShown kCases[] = {
      {"escape", "\x1b]0;x\a", "^[]0;x^G"},
      {"backspace, carriage return", "a\b\rb", "a^H^Mb"},
      {"delete", "\x7f", "^?"},
      {"the first and the last of C0", "\x01\x1f", "^A^_"},
      {"NUL", "1\0" "2"sv, "1^@2"},
      {"tab and line feed take no harm", "a\tb\nc", "a\tb\nc"},
      {"0x80 to 0x9F are characters or ?", "\x80\x9b\x81", "\xE2\x82\xAC\xE2\x80\xBA?"},
      {"only controls", "\a\a", "^G^G"},
      {"no control", "P = 1+1", "P = 1+1"},
      {"empty", "", ""},
  };
  for (const TShown& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.text, true), c.visible);
    // Elsewhere, exactly what the conversion gives.
    EXPECT_EQ(Written(c.text, false), windows1252::ToUtf8(c.text));
  }
}

// A text from outside named in a message: every control character shown,
// tab and line feed too; the bytes of UTF-8 characters as they are.
TEST(ShownControls, EveryControlCharacter) {
  const TShown kCases[] = {
      {"escape", "\x1b]0;x\a", "^[]0;x^G"},
      {"tab and line feed too", "a\tb\nc\r", "a^Ib^Jc^M"},
      {"NUL and DEL", "1\0" "2\x7f"sv, "1^@2^?"},
      {"UTF-8 kept", "calcul\xC3\xA9 \xE8\xA8\x88", "calcul\xC3\xA9 \xE8\xA8\x88"},
      {"empty", "", ""},
  };
  for (const TShown& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShownControls(c.text), c.visible);
  }
}

TEST(WriteText, FalseWhenTheStreamFails) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(WriteText(full, "\a", true));
  EXPECT_FALSE(WriteText(full, "1", true));
  std::fclose(full);
}

}  // namespace
}  // namespace tessolo
