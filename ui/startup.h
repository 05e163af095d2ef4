// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program: start-up, the message loop and the end.
#pragma once

#include <functional>

namespace tessolo {

// Places where a test makes start-up fail.
struct TStartupSeams {
  // Runs right before the main form is created.
  std::function<void()> BeforeCreateForm;
};

// Starts Tessolo and runs it until it ends; gives the exit code: 0 after a
// normal end, 1 after a failure during start-up, which is reported.
int RunTessolo(char* programPath, const TStartupSeams& seams = {});

}  // namespace tessolo
