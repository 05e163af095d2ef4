// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The console program: start-up, one calculation per line of input, and the
// report of a failure outside the calculations.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string>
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
  explicit TConsole(const TStreams& streams);

  // Reads the inputs in turn, files by name and "-" for the input stream
  // (the input stream alone when there are none), one calculation, with
  // one ring and one history, across them all. An input is read through
  // the line editor when it is a terminal, as it stands otherwise; then
  // each report starts with its place, "name:line: " ("-:line: " for the
  // input stream). Each line of input is one Enter in the edit line:
  // Calculate runs on it, and every failure that leaves it is reported by
  // the failure handler before the next line is read. An input that
  // cannot be opened or read is reported by name with the reason, and the
  // next one is read. Gives the exit code: 0 when every input was read to
  // its end, 1 when one could not be, or as soon as the transcript refuses
  // a line (EOutputClosed or EOutOfResources, reported once).
  int Run(std::span<const std::string> inputs = {});

 private:
  enum class TInputEnd { kRead, kUnreadable, kRefused };
  TInputEnd RunInput(std::FILE* stream, const std::string& name);
  // The report of an input that cannot be opened or read.
  void ReportUnreadable(const std::string& name, int error) noexcept;

  TStreams streams_;
  TCalculator calculator_;
  TConsoleWindow window_;
  // Made at start-up, the buffer of lines serves every input that is no
  // terminal: reading a file takes no more memory than the first did.
  std::unique_ptr<TStreamInput> streamInput_;
  std::unique_ptr<TTerminalInput> terminalInput_;
};

// What start-up makes of the streams.
using TStartUp = std::unique_ptr<TConsole> (*)(const TStreams& streams);

// The program's start-up after the floating-point reset: the decimal mark of
// the value lines, then the console.
std::unique_ptr<TConsole> StartUp(const TStreams& streams);

// Takes the command line (arguments[0] is the program's path, the options
// and the inputs follow: RunOptions), runs startUp and then the console on
// the inputs, and gives the exit code. A failure at start-up is written to
// the message stream as the start-up failure report, with the code address
// 0, and gives kExitFailure.
int RunProgram(std::span<const char* const> arguments, const TStreams& streams, TStartUp startUp) noexcept;

}  // namespace tessolo
