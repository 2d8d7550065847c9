# Test helpers. Windows test programs run through CMAKE_CROSSCOMPILING_EMULATOR
# (scripts/wine-run); native ones run directly.
enable_testing()

# Test programs are not built in a tree whose programs this machine cannot run
# (32-bit code on a 64-bit-only machine); the static checks still are.
option(TAV_TESTS "Build the unit, fuzz and end-to-end tests" ON)

# Test programs are compiled at -O1: each runs once per build, and they
# compile a quarter faster than at -O2 (the code under test keeps its own
# flags in its libraries). In the Windows trees they share one precompiled
# header of the test framework and the Windows API, which took longer to parse
# than most test sources take to compile.
set(TAV_TEST_COMPILE_OPTIONS -O1)
if(TAV_WINDOWS AND TAV_TESTS)
  add_library(tav_test_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
  target_link_libraries(tav_test_pch PUBLIC GTest::gmock GTest::gtest)
  target_compile_options(tav_test_pch PRIVATE ${TAV_TEST_COMPILE_OPTIONS})
  target_precompile_headers(tav_test_pch PRIVATE <windows.h> <gmock/gmock.h> <gtest/gtest.h>)
endif()

# CTest starts the tests with the highest COST first. Without the timings of
# an earlier run in the tree (a fresh build) it would start them in the order
# they are defined, and a one-minute test defined last would end a run alone.
# Seconds, measured, rounded; fuzzers cost their running time.
set(TAV_TEST_COSTS
  host_heartbeat_alive 61 capture_e2e 60 image_png_test 45 uicontrols_more_test 40 log4cpp_shared_compat 35
  log4cpp_ext_test 35 host_clipboard 25 host_screenshot 24 uicore_window_test 22 host_heartbeat_silence 22
  uicontrols_skin_number_ends_test 69 uicontrols_lifetime_test 22 capture_host_e2e 18 uicontrols_list_test 16)
function(tav_set_test_cost name)
  list(FIND TAV_TEST_COSTS ${name} at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET TAV_TEST_COSTS ${at} cost)
    set_tests_properties(${name} PROPERTIES COST ${cost})
  endif()
endfunction()

# tav_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...])
# One GoogleTest program, registered as one CTest test.
function(tav_add_test name)
  if(NOT TAV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # One translation unit per program: the test framework's templates and the
  # headers under test are then compiled once per program, not once per
  # file, which took most of a test program's build time.
  # (GCC then takes a fixture in a file's anonymous namespace for one in a
  # header, and warns that the test deriving from it has internal linkage.)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${TAV_TEST_COMPILE_OPTIONS})
  if(TARGET tav_test_pch)
    target_precompile_headers(${name} REUSE_FROM tav_test_pch)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  # The timeout only ends a test that hangs: a loaded machine (a tree tested
  # niced beside a build on two busy cores) stretches the slowest Wine and
  # image tests from half a minute to one and a half.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "unit;${T_LABELS}")
  tav_set_test_cost(${name})
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
endfunction()

# tav_add_fuzzer(<name> SOURCES ... [LIBS ...] [CORPUS dir])
# A libFuzzer target (native clang build only), run for a bounded time by CTest.
set(TAV_FUZZ_SECONDS 20 CACHE STRING "How long each fuzzer runs inside the test command")
function(tav_add_fuzzer name)
  if(NOT TAV_FUZZ OR NOT TAV_TESTS)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${work})
  set(dirs ${work})
  if(F_CORPUS)
    list(APPEND dirs ${F_CORPUS})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${TAV_FUZZ_SECONDS} -rss_limit_mb=2048
                   -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}- ${dirs})
  math(EXPR limit "${TAV_FUZZ_SECONDS} + 120")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit} LABELS "fuzz" COST ${TAV_FUZZ_SECONDS})
endfunction()

# tav_add_e2e_test(<name> SCRIPT file [ARGS ...] [RESOURCE_LOCK ...])
# A Python end-to-end test that drives the real Windows programs under Wine.
function(tav_add_e2e_test name)
  if(NOT TAV_TESTS)
    return()
  endif()
  cmake_parse_arguments(E "" "SCRIPT;TIMEOUT" "ARGS;RESOURCE_LOCK" ${ARGN})
  if(NOT E_TIMEOUT)
    set(E_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND /usr/bin/python3 ${E_SCRIPT} ${E_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${E_TIMEOUT} LABELS "e2e"
    ENVIRONMENT "TAV_WINE_RUN=${PROJECT_SOURCE_DIR}/scripts/wine-run;PYTHONDONTWRITEBYTECODE=1")
  tav_set_test_cost(${name})
  if(E_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${E_RESOURCE_LOCK}")
  endif()
endfunction()

# tav_add_binary_check(<target> [gui] [laa])
# Checks a shipped binary's machine and imports (scripts/check-binary.sh).
function(tav_add_binary_check target)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(machine i386)
  else()
    set(machine x86-64)
  endif()
  add_test(NAME ${target}_binary
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-binary.sh $<TARGET_FILE:${target}> ${machine} ${ARGN})
  set_tests_properties(${target}_binary PROPERTIES LABELS static)
endfunction()

# tav_benchmarks_on_demand(): called once every target is defined.
# Benchmarks (targets named *_bench) run on demand, so they are left out of the
# default build: `cmake --build <tree> --target benchmarks` builds them all.
function(tav_benchmarks_on_demand)
  add_custom_target(benchmarks)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      if(target MATCHES "_bench$")
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        add_dependencies(benchmarks ${target})
      endif()
    endforeach()
  endwhile()
endfunction()
