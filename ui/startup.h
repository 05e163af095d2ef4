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

// The arguments, argv[0] the program's path.
QStringList CommandLine(int argc, const char* const* argv);

// What the command line asks of the program itself, decided before any
// display is opened. -h or --help, -V or --version: the text in French,
// UTF-8, on output; kExitSuccess (the first of them decides). One of them
// with a value (--help=yes): a French message on messages that names it;
// kExitUsage. kExitFailure when output refuses the text. Otherwise
// nothing: every other argument goes to Qt.
std::optional<int> RunOwnOptions(const QStringList& arguments, std::FILE* output, std::FILE* messages);

// What Qt left of the command line once it took its own options: any
// argument but "--" is refused, by a French message on messages that names
// it; kExitUsage. Nothing when none is left.
std::optional<int> RefuseLeftOver(const QStringList& arguments, std::FILE* messages);

// Starts Tessolo with the command line (argv[0] the program's path) and runs
// it until it ends; gives the exit code: those of RunOwnOptions and
// RefuseLeftOver, else 0 after a normal end, 1 after a failure during
// start-up, which is reported.
int RunTessolo(int argc, char** argv, const TStartupSeams& seams = {});

}  // namespace tessolo
