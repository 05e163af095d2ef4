# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The baseline window of bench/window-startup, where the window is built.
if(TARGET tessolo::ui)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(window_startup_baseline ${CMAKE_CURRENT_LIST_DIR}/window_startup_baseline.cpp)
  tessolo_compile_options(window_startup_baseline)
  target_link_libraries(window_startup_baseline PRIVATE Qt6::Widgets)
endif()
