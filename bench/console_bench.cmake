# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The console measured as a child process, where the console is built.
if(TARGET tessolo-console)
  tessolo_bench(console_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_bench.cpp)
  target_compile_definitions(console_bench PRIVATE TESSOLO_CONSOLE_PATH="$<TARGET_FILE:tessolo-console>")
  add_dependencies(console_bench tessolo-console)
endif()
