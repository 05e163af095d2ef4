// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts written to a stream that a person may be reading on a terminal.
#pragma once

#include <cstdio>
#include <string>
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

// A text from outside the program named inside a message, such as an
// argument or the program's own name, with every control character shown
// as `cat -v` shows it, tab and line feed too ("^I", "^J"), on a terminal or
// not: the message is the program's, and whatever reads it later (a
// terminal, a log) meets no control character of the text. The bytes of
// UTF-8 characters are left as they are, and so is the rest.
//   "\x1b" "]0;x\a"  ->  "^[]0;x^G"      "a\nb"  ->  "a^Jb"
std::string ShownControls(std::string_view text);

}  // namespace tessolo
