# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the program where no display can be opened: the start-up failure
# report goes to standard error and the exit code is 1.
# -DPROGRAM=<path to tessolo>
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb ${PROGRAM}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, not 1; standard error:\n${err}")
endif()
string(CONCAT expected
  "Exception Exception dans le module tessolo à 00000000.\n"
  "L'affichage ne peut être ouvert.\n")
string(FIND "${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks the report:\n${err}")
endif()
