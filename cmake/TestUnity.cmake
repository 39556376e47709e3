# Unity batches for the test programs.
# The build's scripts run with the system's Python when it has one: a version manager's shim
# found first on PATH (pyenv's) costs one to two CPU seconds a call, and the build writes
# about fifty batches in each build folder.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
#
# A test file keeps its helpers at file scope (anonymous namespaces, static functions, using
# directives) under short names, and two test files of a program often pick the same ones. So a
# batch does not simply include its files one after the other, as the engine's batches do: it
# first includes every header its files include, then each file inside a namespace of its own.
# A file's own include lines then find their headers already included (every header has an
# include guard), and its file-scope names stay its own. One compiler run per batch parses the
# shared headers once instead of once per file.
#
# The batches are written by cmake/test_unity_batch.py when one of their files changed (a file
# whose include lines changed needs a batch with the new headers).
#
# A file that cannot live in a namespace of its own (it defines something the engine declares
# at global scope, opens an engine namespace, or includes a header twice on purpose) is listed
# in QZ_UNITY_TEST_SKIP and compiled alone. -DQZ_UNITY_TESTS=OFF compiles every test file alone.

set(QZ_UNITY_TEST_BATCH_SIZE 24 CACHE STRING "test files per unity batch")

# Test files compiled alone (paths from the source folder).
set(QZ_UNITY_TEST_SKIP
  # (they add to a namespace their shared fixture opens)
  tests/framework/graphics/ImageLoaderThreadTest.cpp
  tests/framework/graphics/ImageManagerDisplayTest.cpp
  tests/framework/graphics/ImageManagerTest.cpp
  # (compiled with a definition of its own)
  tests/desktop/GamepadTest.cpp
  # (replaces the global allocation functions)
  tests/utils/InMemoryZipReaderTest.cpp)

# qz_test_unity_sources(<out var> <program name> <files...>): the sources to compile for the
# program: a generated batch file for every QZ_UNITY_TEST_BATCH_SIZE files, and the files that
# are compiled alone. QZ_UNITY_BATCH_OPTIONS, set by the caller, adds options to the batch
# writer (--fuzz-entries).
function(qz_test_unity_sources out name)
  set(alone)
  set(grouped)
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    if(rel IN_LIST QZ_UNITY_TEST_SKIP)
      list(APPEND alone ${f})
    else()
      list(APPEND grouped ${f})
    endif()
  endforeach()
  if(NOT QZ_UNITY_TESTS)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()

  set(sources ${alone})
  set(batch)
  set(index 0)
  list(LENGTH grouped count)
  set(position 0)
  foreach(f IN LISTS grouped)
    list(APPEND batch ${f})
    math(EXPR position "${position} + 1")
    list(LENGTH batch size)
    if(size EQUAL QZ_UNITY_TEST_BATCH_SIZE OR position EQUAL count)
      set(path ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${index}.cpp)
      # written at build time, so that a changed include line of a file changes its batch
      add_custom_command(OUTPUT ${path}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/test_unity_batch.py
                ${QZ_UNITY_BATCH_OPTIONS} ${CMAKE_SOURCE_DIR} ${path} ${batch}
        DEPENDS ${CMAKE_SOURCE_DIR}/cmake/test_unity_batch.py ${batch}
        COMMENT "Unity batch ${name}_${index} of the test files" VERBATIM)
      list(APPEND sources ${path})
      set(batch)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
