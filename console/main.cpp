// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// tessolo-console: the calculator on standard input and output. Its only
// options are -h (--help) and -V (--version).
#include "console.h"

int main(int argc, char** argv) {
  return tessolo::RunProgram({argv, static_cast<std::size_t>(argc)}, {stdin, stdout, stderr}, tessolo::StartUp);
}
