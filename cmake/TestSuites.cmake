# One ctest test per GoogleTest suite: every suite of a test program runs in a process of its
# own (`program --gtest_filter=Suite.*`), its tests one after another in that process.
#
# Why not one process per test: starting a test program costs a fixed amount (its hundred
# shared libraries, relocations, and under the sanitizers their start-up and leak scan), about
# a quarter of a CPU second in the plain build and one in the sanitizer build, paid again for
# every test; a suite usually holds several tests. Suites still run side by side, and a
# failing test is reported by its suite with the program's whole output.
#
# The suites are listed when ctest starts (as gtest_discover_tests' PRE_TEST mode does): the
# listing is cached beside the program and made again when the program is newer than it.
#
# BATCH (the test command's builds, -DQZ_TEST_BATCHES=ON): one ctest test for all suites of the
# program instead ("<folder>/AllSuites"), one process. Under the sanitizers a start of a test
# program and its leak scan at exit cost about half a CPU second, and most suites run in less.
#
# SUITE_TIMEOUTS: "<Suite prefix>=<seconds>" items, the limit of the suites whose names begin so
# in place of the TIMEOUT of PROPERTIES.
#
# qz_add_test_suites(<target> [BATCH] [WORKING_DIRECTORY dir] [PROPERTIES <test properties>...]
#                    [SUITE_TIMEOUTS <Suite=seconds>...])
function(qz_add_test_suites target)
  cmake_parse_arguments(arg "BATCH" "WORKING_DIRECTORY" "PROPERTIES;SUITE_TIMEOUTS" ${ARGN})
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
  if(NOT emulator)
    set(emulator "")
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  if(arg_BATCH)
    set(batch ON)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_batch.cmake)
  else()
    set(batch OFF)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  endif()
  # the properties as one bracket argument per item, so paths and '=' pass unchanged
  set(props "")
  foreach(p IN LISTS arg_PROPERTIES)
    string(APPEND props " [==[${p}]==]")
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(QZ_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(QZ_SUITES_EMULATOR [==[${emulator}]==])
set(QZ_SUITES_LIST [==[${list_file}]==])
set(QZ_SUITES_TARGET [==[${target}]==])
set(QZ_SUITES_BATCH ${batch})
set(QZ_SUITES_DIR [==[${arg_WORKING_DIRECTORY}]==])
set(QZ_SUITES_PROPERTIES${props})
set(QZ_SUITES_TIMEOUTS [==[${arg_SUITE_TIMEOUTS}]==])
set(QZ_SUITES_INCLUDE [==[${include_file}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestSuitesList.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
