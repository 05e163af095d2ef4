// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The console program: start-up, one calculation per line of input, and the
// report of a failure outside the calculations.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "console_window.h"
#include "line_input.h"
#include "tessolo/calculator.h"

namespace tessolo {

struct TStreams {
  std::FILE* input;
  std::FILE* output;
  std::FILE* messages;
};

class TConsole {
 public:
  // Reads input through the line editor when it is a terminal, as it stands
  // otherwise.
  explicit TConsole(const TStreams& streams);

  // Each line of input is one Enter in the edit line: Calculate runs on it,
  // and every failure that leaves it is reported by the failure handler
  // before the next line is read. Gives the exit code: 0 at the end of
  // input, 1 as soon as the transcript refuses a line (EOutputClosed or
  // EOutOfResources, reported once). A failure in reading the input passes
  // out.
  int Run();

 private:
  TCalculator calculator_;
  TConsoleWindow window_;
  std::unique_ptr<TLineInput> input_;
};

// What start-up makes of the streams.
using TStartUp = std::unique_ptr<TConsole> (*)(const TStreams& streams);

// The program's start-up after the floating-point reset: the decimal mark of
// the value lines, then the console.
std::unique_ptr<TConsole> StartUp(const TStreams& streams);

// Takes the command line (arguments[0] is the program's path, the options
// follow: RunOptions), runs startUp and then the console to the end of
// input, and gives the exit code. A failure outside the calculations, at
// start-up or in reading the input, is written to the message stream as the
// start-up failure report, with the code address 0, and gives kExitFailure.
int RunProgram(std::span<const char* const> arguments, const TStreams& streams, TStartUp startUp) noexcept;

}  // namespace tessolo
