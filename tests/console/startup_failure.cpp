// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The console with a start-up that runs out of memory after the start-up
// proper, for the report of such a failure.
#include <cstdio>
#include <memory>
#include <new>

#include "console.h"

namespace {

std::unique_ptr<tessolo::TConsole> OutOfMemory(const tessolo::TStreams& streams) {
  const std::unique_ptr<tessolo::TConsole> console = tessolo::StartUp(streams);
  throw std::bad_alloc();
}

}  // namespace

int main(int argc, char** argv) {
  return tessolo::RunProgram({argv, static_cast<std::size_t>(argc)}, {stdin, stdout, stderr}, OutOfMemory);
}
