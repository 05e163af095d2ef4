# SPDX-FileCopyrightText: 2026 The Tessolo authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings for every target of the project; the extended arithmetic must not be
# contracted or reassociated, whatever the build type.
function(tessolo_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -ffp-contract=off -fno-fast-math)
endfunction()

# tessolo_gtest(name SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...])
function(tessolo_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  tessolo_compile_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  include(GoogleTest)
  if(ARG_ENVIRONMENT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tessolo_bench(name SOURCES a.cpp ... LIBS lib ...): built with the project, run by hand.
function(tessolo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  tessolo_compile_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# tessolo_qtest(name SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...]):
# a QtTest program run by ctest on Qt's offscreen platform.
function(tessolo_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
  add_executable(${name} ${ARG_SOURCES})
  tessolo_compile_options(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
endfunction()

# tessolo_gzip(target file ...): file.gz beside each file of the build tree,
# made by the target, compressed as Debian installs manual pages and
# documents: gzip -9n, the most compression, with no name and no time, so
# that every build gives the same bytes.
function(tessolo_gzip target)
  set(outputs)
  foreach(file ${ARGN})
    add_custom_command(OUTPUT ${file}.gz
      COMMAND gzip -9nkf ${file}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND outputs ${file}.gz)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
