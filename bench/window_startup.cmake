# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The baseline window of bench/window-startup, where the window is built.
if(TARGET tessolo::ui)
  add_executable(window_startup_baseline ${CMAKE_CURRENT_LIST_DIR}/window_startup_baseline.cpp)
  target_link_libraries(window_startup_baseline PRIVATE Qt6::Widgets tessolo::ui)
endif()
