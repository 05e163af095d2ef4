// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts written to a stream that a person may be reading on a terminal.
#pragma once

#include <cstdio>
#include <string_view>

namespace tessolo {

// Whether the stream is a terminal, on which control characters are shown
// visibly.
bool IsTerminal(std::FILE* stream) noexcept;

// Writes the Windows-1252 text to stream in UTF-8; allocates nothing. False
// when the stream fails.
//
// With visibleControls, which is for a terminal, no control character takes
// effect there: each one but tab and line feed goes out as `cat -v` shows
// it, "^" and the character 64 places on ("^[" for ESC, "^G" for BEL, "^H"
// for backspace, "^M" for carriage return), and DEL as "^?". The bytes 0x80
// to 0x9F need nothing of the kind: Windows-1252 makes 27 of them printable
// characters ("\x80" is U+20AC) and the conversion writes "?" for the five
// others, so no C1 control code can reach the terminal. Without
// visibleControls, for a pipe or a file, every byte is kept.
//   "1+1\a"  ->  "1+1^G"      "\x1b" "c"  ->  "^[c"      "a\tb"  ->  "a\tb"
bool WriteText(std::FILE* stream, std::string_view text, bool visibleControls) noexcept;

}  // namespace tessolo
