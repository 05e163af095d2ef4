// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal_text.h"

#include <unistd.h>

#include <algorithm>

#include "tessolo/windows1252.h"

namespace tessolo {

namespace {

bool IsControl(char c) noexcept { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// What a terminal obeys in a text of lines: a tab and a line feed are
// shown by what they do.
bool TakesEffect(char c) noexcept { return IsControl(c) && c != '\t' && c != '\n'; }

// Bit 6 flipped gives the character after "^": ESC 0x1B gives "[" 0x5B,
// DEL 0x7F gives "?" 0x3F.
char ShownAfterCaret(char control) noexcept { return static_cast<char>(control ^ 0x40); }

}  // namespace

bool IsTerminal(std::FILE* stream) noexcept { return isatty(fileno(stream)) == 1; }

bool WriteText(std::FILE* stream, std::string_view text, bool visibleControls) noexcept {
  if (!visibleControls) return windows1252::WriteUtf8(stream, text);
  while (!text.empty()) {
    const auto control = std::find_if(text.begin(), text.end(), TakesEffect);
    const auto plain = static_cast<std::size_t>(control - text.begin());
    if (!windows1252::WriteUtf8(stream, text.substr(0, plain))) return false;
    if (plain == text.size()) break;
    const char shown[2] = {'^', ShownAfterCaret(text[plain])};
    if (std::fwrite(shown, 1, sizeof shown, stream) != sizeof shown) return false;
    text.remove_prefix(plain + 1);
  }
  return true;
}

std::string ShownControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (IsControl(c)) {
      shown += '^';
      shown += ShownAfterCaret(c);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace tessolo
