# Test helpers. Windows test programs run through CMAKE_CROSSCOMPILING_EMULATOR
# (scripts/wine-run); native ones run directly.
enable_testing()

# Test programs are not built in a tree whose programs this machine cannot run
# (32-bit code on a 64-bit-only machine); the static checks still are.
option(TAV_TESTS "Build the unit, fuzz and end-to-end tests" ON)

# tav_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...])
# One GoogleTest program, registered as one CTest test.
function(tav_add_test name)
  if(NOT TAV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "unit;${T_LABELS}")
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
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit} LABELS "fuzz")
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
