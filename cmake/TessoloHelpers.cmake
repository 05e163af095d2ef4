# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Helpers of the project's CMake files. The packages they use are found
# once, in the top-level CMakeLists.txt.

# tessolo_relative_install_path(out from to): the path of the install folder
# `to` relative to the install folder `from`, either of them relative to the
# prefix or absolute; "." for the same folder. A program finds what it
# needs by this path from its own folder, so that the installation can move
# as a whole.
function(tessolo_relative_install_path out from to)
  foreach(dir from to)
    if(IS_ABSOLUTE "${${dir}}")
      set(full_${dir} "${${dir}}")
    else()
      set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
  endforeach()
  file(RELATIVE_PATH relative "${full_from}" "${full_to}")
  if(relative STREQUAL "")
    set(relative ".")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# tessolo_install_desktop_entry(template program [COMPONENT name]): installs
# the desktop entry written from template (its name less ".in") into the
# applications folder at installation, when the prefix is known
# (`cmake --install --prefix` chooses it), its Exec starting program, a
# path relative to the prefix or absolute (cmake/TessoloDesktopEntry.cmake).
function(tessolo_install_desktop_entry template program)
  cmake_path(GET template STEM LAST_ONLY name)
  install(CODE "
    set(TESSOLO_ENTRY_TEMPLATE \"${template}\")
    set(TESSOLO_ENTRY_OUTPUT \"${CMAKE_CURRENT_BINARY_DIR}/${name}\")
    set(TESSOLO_ENTRY_PROGRAM \"${program}\")
    set(TESSOLO_ENTRY_DESTINATION \"${CMAKE_INSTALL_DATADIR}/applications\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/TessoloDesktopEntry.cmake\")
    " ${ARGN})
endfunction()

# tessolo_gtest(name SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...])
function(tessolo_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tessolo_bench(name SOURCES a.cpp ... LIBS lib ...): built with the project, run by hand.
function(tessolo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# tessolo_qtest(name SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...]):
# a QtTest program run by ctest on Qt's offscreen platform.
function(tessolo_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
endfunction()
