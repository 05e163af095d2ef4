# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What "Aide" costs the window, built beside the programs: the window finds
# the viewer there.
if(TARGET tessolo::ui AND TARGET tessolo-help)
  tessolo_bench(help_aide_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_aide_bench.cpp LIBS tessolo::ui)
  set_target_properties(help_aide_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESSOLO_PROGRAM_DIR})
  add_dependencies(help_aide_bench tessolo-help)
endif()
