# Small helpers so that every folder's CMakeLists.txt stays a few lines long.

include(KyvFalseAlarms)

# Adds every direct or nested folder of TREE that holds a CMakeLists.txt, in
# sorted order. A folder that adds its own subfolders is not descended into.
function(kyv_add_tree tree)
  set(root ${PROJECT_SOURCE_DIR}/${tree})
  if(NOT EXISTS ${root})
    return()
  endif()
  if(EXISTS ${root}/CMakeLists.txt)
    add_subdirectory(${root})
    return()
  endif()
  file(GLOB_RECURSE lists RELATIVE ${root} CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT lists)
  set(taken "")
  foreach(l IN LISTS lists)
    get_filename_component(dir ${l} DIRECTORY)
    set(skip FALSE)
    foreach(t IN LISTS taken)
      string(FIND "${dir}/" "${t}/" pos)
      if(pos EQUAL 0)
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      add_subdirectory(${root}/${dir})
      list(APPEND taken ${dir})
    endif()
  endforeach()
endfunction()

# kyv_library(NAME SOURCES ... [DEPS ...])
# One static library per folder. Headers are included from the project root:
# #include "platform/kernel/Event.h".
function(kyv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(A_SOURCES)
    set(scope PUBLIC)
    add_library(${name} STATIC ${A_SOURCES})
    kyv_reuse_precompiled_header(${name} "${KYV_PCH_FOR_LIBRARIES}")
    kyv_silence_false_alarms(${name})
  else()
    # A folder of headers only (or not yet any sources) still gives a target
    # that others can link against.
    set(scope INTERFACE)
    add_library(${name} INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(A_DEPS)
    target_link_libraries(${name} ${scope} ${A_DEPS})
  endif()
endfunction()

# kyv_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [ENV ...])
# A GoogleTest program; each TEST becomes a CTest test carrying LABELS
# (unit when none are given).
function(kyv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  kyv_reuse_precompiled_header(${name} "${KYV_PCH_FOR_TESTS}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  set(props LABELS "${A_LABELS}")
  # A unit test keeps a core busy, where a test labelled integration mostly
  # waits (on the engine's real-time scans, its start-up and release, the
  # bus): a test run counts a unit test as two of its slots, so that at two
  # slots a core (`ctest -j $((2 * $(nproc)))`) two waiting tests share a
  # core and busy ones do not crowd it.
  if(NOT "integration" IN_LIST A_LABELS)
    list(APPEND props PROCESSORS 2)
  endif()
  if(A_ENV)
    # The discovery script would take a second variable for a property name.
    list(LENGTH A_ENV variables)
    if(variables GREATER 1)
      message(FATAL_ERROR "kyv_test(${name}): one ENV variable at most; pass the others "
                          "as compile definitions")
    endif()
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  if(KYV_TESTS_BY_PROGRAM)
    # A whole program runs far longer than one of its tests: the longest
    # (the bus objects' program holds a hundred tests that each start an
    # engine) take minutes on a small machine, so their limit is wider and
    # they start first (a program's cost grows with its sources).
    list(LENGTH A_SOURCES sources)
    math(EXPR cost "10 * ${sources}")
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ${props} TIMEOUT 1800 COST ${cost})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ${props})
  endif()
endfunction()

# kyv_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program, built
# with everything and run by hand; never part of the test run.
function(kyv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
endfunction()

# kyv_fuzz(NAME SOURCES ... LIBS ... [RUNS n]): the fuzz target of one outside
# format, in a folder beside its corpus/ folder. With KYV_LIBFUZZER (clang) it
# is a libFuzzer program; otherwise the project's driver (tests/fuzz/driver)
# replays the corpus and a fixed-seed stream of inputs made from it, the same
# inputs every run.
# Either way CTest runs the corpus and a short seeded pass, labelled fuzz.
function(kyv_fuzz name)
  cmake_parse_arguments(A "" "RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_RUNS)
    set(A_RUNS 3000)
  endif()
  if(KYV_LIBFUZZER)
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(args -runs=${A_RUNS} -seed=20240601 -max_total_time=60 -rss_limit_mb=4096)
  else()
    # The driver is compiled once for every target (the first target's
    # folder lends it its flags, which every test folder shares).
    if(NOT TARGET kyv_fuzz_driver)
      add_library(kyv_fuzz_driver STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/driver/FuzzDriver.cpp)
      kyv_reuse_precompiled_header(kyv_fuzz_driver "${KYV_PCH_FOR_LIBRARIES}")
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE kyv_fuzz_driver)
    set(args -runs=${A_RUNS})
  endif()
  kyv_reuse_precompiled_header(${name} "${KYV_PCH_FOR_LIBRARIES}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  # libFuzzer adds what it finds to its corpus folder: give it a copy.
  file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/corpus DESTINATION ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME ${name} COMMAND ${name} ${args} ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
