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
