// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program: start-up, the message loop and the end.
#pragma once

#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

namespace tessolo {

// Places where a test makes start-up fail.
struct TStartupSeams {
  // Runs right before the main form is created.
  std::function<void()> BeforeCreateForm;
};

// The exit codes of tessolo.
inline constexpr int kExitSuccess = 0;  // a normal end; --help, --version
inline constexpr int kExitFailure = 1;  // a failure during start-up
inline constexpr int kExitUsage = 2;    // an argument refused

// The command line (argv[0] the program's path) with Qt's own options
// (-platform, -display, -style...) spelt as Qt reads them: one dash, and a
// value as the next argument (--platform=wayland gives -platform wayland).
// Every other argument as it is.
QStringList QtCommandLine(int argc, const char* const* argv);

// What that command line asks for, decided before any display is opened.
// With Qt's options alone, or none, the window starts: gives nothing. -h or
// --help, -V or --version: the text in French, UTF-8, on output;
// kExitSuccess (the first of them decides). Any other argument: a French
// message on messages that names it; kExitUsage. kExitFailure when output
// refuses the text.
std::optional<int> RunCommandLine(const QStringList& arguments, std::FILE* output, std::FILE* messages);

// Starts Tessolo with the command line (argv[0] the program's path) and runs
// it until it ends; gives the exit code: those of RunCommandLine, else 0
// after a normal end, 1 after a failure during start-up, which is reported.
int RunTessolo(int argc, char** argv, const TStartupSeams& seams = {});

}  // namespace tessolo
