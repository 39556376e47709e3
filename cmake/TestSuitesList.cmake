# Read by ctest (through the include files of cmake/TestSuites.cmake): lists the suites of one
# test program, caches the list as ctest commands and adds one test per suite.
# In: QZ_SUITES_PROGRAM, QZ_SUITES_EMULATOR (may be empty), QZ_SUITES_LIST (the cache file),
# QZ_SUITES_TARGET, QZ_SUITES_DIR (working folder), QZ_SUITES_PROPERTIES (test properties),
# QZ_SUITES_BATCH (ON: one test that runs every suite in one process).
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)

if(NOT EXISTS "${QZ_SUITES_PROGRAM}")
  # not built yet: one test that says so and fails
  add_test("${QZ_SUITES_TARGET}_NOT_BUILT" "${QZ_SUITES_TARGET}_NOT_BUILT")
  cmake_policy(POP)
  return()
endif()

# made again when the program or what the build says of its tests (the include file) is newer
if(NOT EXISTS "${QZ_SUITES_LIST}" OR "${QZ_SUITES_PROGRAM}" IS_NEWER_THAN "${QZ_SUITES_LIST}"
   OR "${QZ_SUITES_INCLUDE}" IS_NEWER_THAN "${QZ_SUITES_LIST}")
  # the listing runs the program alone, without its emulator: a display test's program lists
  # its tests without a display, and an X server of its own for each listing cost a third of a
  # CPU second (the tests themselves run in it)
  set(command "${QZ_SUITES_PROGRAM}" --gtest_list_tests)
  execute_process(COMMAND ${command}
    WORKING_DIRECTORY "${QZ_SUITES_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "${QZ_SUITES_TARGET}: listing its tests failed (${status}):\n${errors}")
    add_test("${QZ_SUITES_TARGET}_NOT_LISTED" "${QZ_SUITES_TARGET}_NOT_LISTED")
    cmake_policy(POP)
    return()
  endif()

  # "Suite." lines (a typed suite adds "  # TypeParam = ..."), then its tests indented by two
  # spaces; a suite counts when it holds a test that is not disabled
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "(^|/)DISABLED_")
        set(suite "")
      endif()
    elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
      if(NOT CMAKE_MATCH_1 MATCHES "(^|/)DISABLED_" AND NOT suite IN_LIST suites)
        list(APPEND suites "${suite}")
      endif()
    endif()
  endforeach()

  set(emulator_arg "")
  if(QZ_SUITES_EMULATOR)
    set(emulator_arg "[==[${QZ_SUITES_EMULATOR}]==] ")
  endif()
  set(props "")
  foreach(p IN LISTS QZ_SUITES_PROPERTIES)
    string(APPEND props " [==[${p}]==]")
  endforeach()
  # a test is named by its program's folder and the suite ("app/Device"): two programs may
  # hold suites of one name
  string(REGEX REPLACE "^test_" "" prefix "${QZ_SUITES_TARGET}")
  set(text "")
  if(QZ_SUITES_BATCH AND suites)
    # every suite at once: the program's own default runs all tests that are not disabled; the
    # whole program may take longer than the test command's limit for one suite
    set(name "${prefix}/AllSuites")
    string(APPEND text
      "add_test([==[${name}]==] ${emulator_arg}[==[${QZ_SUITES_PROGRAM}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${QZ_SUITES_DIR}]==]${props}"
      " TIMEOUT 2400)\n")
    set(suites "")
  endif()
  foreach(s IN LISTS suites)
    set(name "${prefix}/${s}")
    # a suite's own limit (the last TIMEOUT of the call is the one kept)
    set(own "")
    foreach(item IN LISTS QZ_SUITES_TIMEOUTS)
      if(item MATCHES "^([A-Za-z0-9_/]+)=([0-9]+)$")
        string(FIND "${s}" "${CMAKE_MATCH_1}" at)
        if(at EQUAL 0)
          set(own " TIMEOUT ${CMAKE_MATCH_2}")
        endif()
      endif()
    endforeach()
    string(APPEND text
      "add_test([==[${name}]==] ${emulator_arg}[==[${QZ_SUITES_PROGRAM}]==] [==[--gtest_filter=${s}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${QZ_SUITES_DIR}]==]${props}${own})\n")
  endforeach()
  file(WRITE "${QZ_SUITES_LIST}.new" "${text}")
  file(RENAME "${QZ_SUITES_LIST}.new" "${QZ_SUITES_LIST}")
endif()

include("${QZ_SUITES_LIST}")
cmake_policy(POP)
