# What keeps a cold build of everything, and the test command's two builds, short.
#
# Unity build: every target compiles its sources in batches of CMAKE_UNITY_BUILD_BATCH_SIZE
# files, one compiler run per batch, so the headers the files share are parsed once per batch
# instead of once per file. The sources must therefore be unity-safe: names at file scope
# (anonymous namespaces, static functions, using-declarations) must not clash with those of
# another file of the same library or test program. A file that cannot be made so is listed
# with SKIP_UNITY_BUILD_INCLUSION. -DCMAKE_UNITY_BUILD=OFF compiles file by file (clang-tidy's
# compile database is made that way, scripts/tidy).
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
# the test programs' batches are of their own kind (cmake/TestUnity.cmake)
if(NOT DEFINED QZ_UNITY_TESTS)
  set(QZ_UNITY_TESTS ON)
endif()
# 24 files a batch: a cold build of everything took a fifth less CPU time than with 8 (the
# shared headers parsed a third as often), at the price of a longer recompile of the batch of
# a changed file.
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 24)
endif()

# The compiler cache, when present. Paths below the source folder are hashed relative to it
# and the build folder's own path not at all, so that a clone in another folder (CI's) hits
# what an earlier build of the same sources cached. CCACHE_DISABLE=1 turns it off for a run.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  find_program(QZ_ENV_PROGRAM env REQUIRED)
  # (the sloppiness is what ccache needs to cache compiles that use a precompiled header)
  set(launcher ${QZ_ENV_PROGRAM} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
               CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# LLVM's linker: the test programs and tools each link the whole engine with its debug
# information, which lld does in a fraction of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QZ_HAVE_LLD)
if(QZ_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Sources that do not share a unity batch: files that must come first in their compile (their
# own macros before GL's header, X11's macros kept out of the files after them), the developer
# code panel's box (an object of its own, which the static link of a release program leaves
# out: tests/developer/NoDebugCheats.cmake), and, found by looking, every file that includes
# GLEW's header itself (it must come before GL's own header, which the other files of a batch
# bring in first). The other files give their file-scope helpers names of their own, so that
# they share batches (a file on its own parses the shared headers once more: about a second
# each, in each build and again in clang-tidy).
set(QZ_UNITY_SKIP
  framework/graphics/ofTexture.cpp
  src/desktop/AppGlutWindow.cpp
  src/gui/MessageBoxDebugCheat.cpp)

# Marks the sources of every target of the folder (and the folders below it) that are to be
# left out of the unity batches.
function(qz_unity_exclusions dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(src_dir ${t} SOURCE_DIR)
    foreach(s IN LISTS srcs)
      if(NOT s MATCHES "\\.(c|cpp)$")
        continue()
      endif()
      get_filename_component(path ${s} ABSOLUTE BASE_DIR ${src_dir})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${path})
      set(skip OFF)
      if(rel IN_LIST QZ_UNITY_SKIP)
        set(skip ON)
      else()
        file(STRINGS ${path} glew REGEX "^[ \t]*#[ \t]*include[ \t]*<GL/glew\\.h>" LIMIT_COUNT 1)
        if(glew)
          set(skip ON)
        endif()
      endif()
      if(skip)
        set_source_files_properties(${path} TARGET_DIRECTORY ${t}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    qz_unity_exclusions(${d})
  endforeach()
endfunction()
