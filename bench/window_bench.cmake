# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The long-transcript benchmark of the window, where the window is built.
if(TARGET tessolo::ui)
  tessolo_bench(window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp LIBS tessolo::ui Qt6::Test)
endif()

# The cost of a long text in the edit line, at its limit and beyond it.
if(TARGET tessolo::ui)
  tessolo_bench(edit_line_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/edit_line_bench.cpp LIBS tessolo::ui)
endif()
