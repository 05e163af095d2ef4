# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the program where no display can be opened. Without an option, the
# start-up failure report goes to standard error and the exit code is 1;
# with --help or --version, the text goes to standard output, nothing to
# standard error, and the exit code is 0. With -DPLATFORM, the platform that
# Qt's option -platform <PLATFORM> names replaces the environment's
# offscreen one, which would open: a platform that does not exist fails
# start-up as no display does.
# With -DLINK, the program is started through a link of that name, which the
# report names with every character it has; -DLINK_ESCAPE=ON adds ESC c (a
# terminal's reset) to the name, which the report shows as "^[c".
# -DPROGRAM=<path to tessolo> [-DOPTION=--help|--version | -DPLATFORM=<name> | -DLINK=<name> [-DLINK_ESCAPE=ON]]
set(platform QT_QPA_PLATFORM=xcb)
set(module tessolo)
if(LINK)
  string(RANDOM LENGTH 12 suffix)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/no_display_link_${suffix})
  file(MAKE_DIRECTORY ${folder})
  set(module ${LINK})
  if(LINK_ESCAPE)
    string(ASCII 27 escape)
    string(APPEND LINK "${escape}c")
    string(APPEND module "^[c")
  endif()
  file(CREATE_LINK ${PROGRAM} ${folder}/${LINK} SYMBOLIC)
  set(PROGRAM ${folder}/${LINK})
endif()
if(PLATFORM)
  set(platform QT_QPA_PLATFORM=offscreen)
  set(OPTION -platform ${PLATFORM})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${platform} ${PROGRAM} ${OPTION}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
if(LINK)
  file(REMOVE_RECURSE ${folder})
endif()
if(OPTION AND NOT PLATFORM)
  if(NOT code EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${OPTION}: exit code ${code}, not 0; standard error:\n${err}")
  endif()
  if(OPTION STREQUAL "--help")
    set(expected "Utilisation : tessolo [OPTION]...\n")
  else()
    set(expected "tessolo ")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${OPTION}: standard output does not begin with \"${expected}\":\n${out}")
  endif()
  return()
endif()
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, not 1; standard error:\n${err}")
endif()
string(CONCAT expected
  "Exception Exception dans le module ${module} à 00000000.\n"
  "L'affichage ne peut être ouvert.\n")
string(FIND "${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks the report:\n${err}")
endif()
