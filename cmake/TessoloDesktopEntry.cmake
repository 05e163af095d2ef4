# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run at installation (see tessolo_install_desktop_entry), when the prefix
# is known: writes TESSOLO_ENTRY_TEMPLATE to TESSOLO_ENTRY_OUTPUT with
# @TESSOLO_EXEC@ the command that starts TESSOLO_ENTRY_PROGRAM (relative to
# the prefix, or absolute), and installs it into TESSOLO_ENTRY_DESTINATION.
#
# A desktop finds an entry's program as GLib does: a bare name on PATH, a
# full path as it stands. A program in /usr/bin, where Debian puts its
# programs and every PATH holds them, is named bare; any other by its full
# path, so that the desktop finds it whatever PATH holds.

foreach(variable PROGRAM DESTINATION)
  if(NOT IS_ABSOLUTE "${TESSOLO_ENTRY_${variable}}")
    set(TESSOLO_ENTRY_${variable} "${CMAKE_INSTALL_PREFIX}/${TESSOLO_ENTRY_${variable}}")
  endif()
endforeach()
cmake_path(NORMAL_PATH TESSOLO_ENTRY_PROGRAM)
cmake_path(GET TESSOLO_ENTRY_PROGRAM PARENT_PATH folder)
cmake_path(GET TESSOLO_ENTRY_PROGRAM FILENAME name)

if(folder STREQUAL "/usr/bin")
  set(TESSOLO_EXEC "${name}")
else()
  # The desktop entry's quoting: a path with a reserved character stands in
  # double quotes, inside which " ` $ and \ take a backslash; % is written
  # %% everywhere. Then the value's own escape doubles every backslash.
  set(TESSOLO_EXEC "${TESSOLO_ENTRY_PROGRAM}")
  string(REPLACE "%" "%%" TESSOLO_EXEC "${TESSOLO_EXEC}")
  if(TESSOLO_EXEC MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" TESSOLO_EXEC "${TESSOLO_EXEC}")
    set(TESSOLO_EXEC "\"${TESSOLO_EXEC}\"")
  endif()
  string(REPLACE "\\" "\\\\" TESSOLO_EXEC "${TESSOLO_EXEC}")
  string(REPLACE "\n" "\\n" TESSOLO_EXEC "${TESSOLO_EXEC}")
endif()

configure_file("${TESSOLO_ENTRY_TEMPLATE}" "${TESSOLO_ENTRY_OUTPUT}" @ONLY)
file(INSTALL DESTINATION "${TESSOLO_ENTRY_DESTINATION}" TYPE FILE FILES "${TESSOLO_ENTRY_OUTPUT}")
