# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Initial cache of the sanitizer tree (cmake -C tests/fuzz/sanitize.cmake):
# clang, AddressSanitizer and UndefinedBehaviorSanitizer on every target,
# each report fatal, the fuzz targets on, no benchmarks. Qt is on for the
# help viewer's library and its fuzz target; the window is built too (one
# option for everything Qt), but ./scripts/test leaves the window's tests,
# labelled "window", out of this tree's run.
set(CMAKE_CXX_COMPILER clang++ CACHE FILEPATH "")
set(CMAKE_CXX_FLAGS
    "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only"
    CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(TESSOLO_BUILD_GUI ON CACHE BOOL "")
set(TESSOLO_BUILD_BENCHMARKS OFF CACHE BOOL "")
set(TESSOLO_BUILD_FUZZERS ON CACHE BOOL "")
