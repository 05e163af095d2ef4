// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of tessolo-console, taken as GNU programs take theirs.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessolo {

// The exit codes of tessolo-console.
inline constexpr int kExitSuccess = 0;  // the end of input; --help, --version
inline constexpr int kExitFailure = 1;  // start-up, reading the input, writing the output
inline constexpr int kExitUsage = 2;    // an argument refused

// What the arguments after the program's name ask for, parsed as GNU
// programs parse theirs (getopt_long: -h, -V, long options shortened as far
// as they stay unambiguous, "--" ending the options). Every other argument
// names an input, in order, "-" for standard input; they are put in inputs.
// The first option decides:
//   (none), --              the calculator runs on the inputs: gives nothing
//   -h, --help, --he        the usage text on output; kExitSuccess
//   -V, --version           the program's name and version, then the
//                           copyright and licence lines, on output; kExitSuccess
//   --help -x, -x a.txt     the first unknown option is named on messages,
//                           in French, with a pointer to --help; kExitUsage
// Gives kExitFailure, after a line on messages, when output refuses the text.
std::optional<int> RunOptions(std::span<const char* const> arguments, std::FILE* output, std::FILE* messages,
                              std::vector<std::string>& inputs);

}  // namespace tessolo
