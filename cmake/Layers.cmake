# Engine libraries, one per layer of tools/layers/layers.txt (lowest first).
# A layer's library links only to the layer below it (and so to every lower one), and its
# sources are compiled against an include folder of its own that holds links to the headers
# of its layer and the ones below: an include of a higher layer's header does not build.
# Tests, tools and the program see every header through qz_engine.
set(QZ_LAYER_FILE ${CMAKE_SOURCE_DIR}/tools/layers/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QZ_LAYER_FILE})
file(STRINGS ${QZ_LAYER_FILE} layer_lines)
set(QZ_LAYER_ORDER "")
set(layer_prefixes "")      # entries "<path>|<layer>"
set(current "")
foreach(line IN LISTS layer_lines)
  if(line MATCHES "^[ \t]*#" OR line MATCHES "^[ \t]*$")
    continue()
  endif()
  if(line MATCHES "^([A-Za-z0-9_]+)[ \t]+(.*)$")
    set(current ${CMAKE_MATCH_1})
    list(APPEND QZ_LAYER_ORDER ${current})
    set(rest "${CMAKE_MATCH_2}")
    # a layer's first path is its folder, which holds its entry file
    string(REGEX REPLACE "[ \t].*$" "" layer_folder_${current} "${rest}")
  else()
    set(rest "${line}")
  endif()
  string(REGEX REPLACE "[ \t]+" ";" paths "${rest}")
  foreach(p IN LISTS paths)
    if(NOT p STREQUAL "")
      list(APPEND layer_prefixes "${p}|${current}")
    endif()
  endforeach()
endforeach()

# the layer of a file: the longest listed path that is the file or a folder holding it
file(GLOB_RECURSE engine_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/framework/*.h ${CMAKE_SOURCE_DIR}/framework/*.cpp
     ${CMAKE_SOURCE_DIR}/framework/*.c ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.c)
list(FILTER engine_files EXCLUDE REGEX "^src/main\\.cpp$")
# the developer code panel is its own library, linked only into developer builds
list(FILTER engine_files EXCLUDE REGEX "^src/developer/")
foreach(layer IN LISTS QZ_LAYER_ORDER)
  set(layer_srcs_${layer} "")
  set(layer_hdrs_${layer} "")
endforeach()
foreach(f IN LISTS engine_files)
  set(best "")
  set(best_len -1)
  foreach(entry IN LISTS layer_prefixes)
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 p)
    list(GET pair 1 l)
    string(LENGTH "${p}" n)
    if(n GREATER best_len AND (f STREQUAL p OR f MATCHES "^${p}/"))
      set(best ${l})
      set(best_len ${n})
    endif()
  endforeach()
  if(best STREQUAL "")
    message(FATAL_ERROR "${f} belongs to no layer of tools/layers/layers.txt")
  endif()
  if(f MATCHES "\\.h$")
    list(APPEND layer_hdrs_${best} ${f})
  else()
    list(APPEND layer_srcs_${best} ${CMAKE_SOURCE_DIR}/${f})
  endif()
endforeach()

# the headers of the engine's precompiled header (below)
set(QZ_ENGINE_PCH_HEADERS
  <algorithm> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <filesystem> <fstream> <functional> <iostream> <list> <map> <memory> <mutex> <set>
  <sstream> <string> <thread> <tuple> <unordered_map> <unordered_set> <utility> <vector>
  <tinyxml.h>)
set(QZ_ENGINE_PCH_FROM "")

# the include name of a header: its path below framework/ or src/
set(QZ_ENGINE_LIBS "")
set(below "")
set(visible "")
set(previous "")
foreach(layer IN LISTS QZ_LAYER_ORDER)
  list(APPEND visible ${layer_hdrs_${layer}})
  set(inc ${CMAKE_BINARY_DIR}/layers/${layer})
  file(REMOVE_RECURSE ${inc})
  foreach(h IN LISTS visible)
    string(REGEX REPLACE "^(framework|src)/" "" name "${h}")
    get_filename_component(dir ${inc}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${h} ${inc}/${name} SYMBOLIC)
  endforeach()
  if(layer_srcs_${layer})
    add_library(qz_${layer} STATIC ${layer_srcs_${layer}})
    set(scope PUBLIC)
    # The standard library's headers and TinyXML's, compiled once into a precompiled header
    # that every layer's library reuses (they are most of the parsing of an engine source: a
    # file compiled on its own took about a third less CPU time with it). Every build compiles
    # the engine with it, so an engine source compiles the same in its batch, on its own and
    # in a build without batches. The libraries share one set of compile options.
    if(NOT QZ_ENGINE_PCH_FROM)
      target_precompile_headers(qz_${layer} PRIVATE ${QZ_ENGINE_PCH_HEADERS})
      set(QZ_ENGINE_PCH_FROM qz_${layer})
    else()
      target_precompile_headers(qz_${layer} REUSE_FROM ${QZ_ENGINE_PCH_FROM})
    endif()
  else()
    add_library(qz_${layer} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(qz_${layer} ${scope} ${inc})
  target_link_libraries(qz_${layer} ${scope} qz_deps ${previous})
  set(previous qz_${layer})
  list(APPEND QZ_ENGINE_LIBS qz_${layer})
endforeach()

add_library(qz_engine INTERFACE)
target_link_libraries(qz_engine INTERFACE ${previous} qz_deps)
target_include_directories(qz_engine INTERFACE
  ${CMAKE_SOURCE_DIR}/framework ${CMAKE_SOURCE_DIR}/src)

# The call table of the layers' entry files, generated from the same order. A layer that
# registers anything has one entry file, <folder>/<Layer>Registry.h (src/game/GameRegistry.h);
# the table calls the functions it declares of these three, lowest layer first:
#   void register<Layer>LayerClasses();             (registerAllClasses)
#   void install<Layer>LayerHooks();                (installAllLayerHooks)
#   void install<Layer>LayerModules(Application& app);  (installAllLayerModules)
# An entry file that declares none of them stops the configuration.
set(table_includes "")
set(table_classes "")
set(table_hooks "")
set(table_modules "")
foreach(layer IN LISTS QZ_LAYER_ORDER)
  set(folder "${layer_folder_${layer}}")
  string(SUBSTRING "${layer}" 0 1 first)
  string(TOUPPER "${first}" first)
  string(SUBSTRING "${layer}" 1 -1 others)
  set(name "${first}${others}")
  set(entry "${CMAKE_SOURCE_DIR}/${folder}/${name}Registry.h")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${entry}")
  if(NOT EXISTS "${entry}")
    continue()
  endif()
  file(READ "${entry}" text)
  string(REGEX REPLACE "^(src|framework)/" "" include_name "${folder}/${name}Registry.h")
  string(APPEND table_includes "#include \"${include_name}\"\n")
  set(found FALSE)
  if(text MATCHES "void register${name}LayerClasses\\(\\);")
    string(APPEND table_classes "    register${name}LayerClasses();\n")
    set(found TRUE)
  endif()
  if(text MATCHES "void install${name}LayerHooks\\(\\);")
    string(APPEND table_hooks "    install${name}LayerHooks();\n")
    set(found TRUE)
  endif()
  if(text MATCHES "void install${name}LayerModules\\(Application& app\\);")
    string(APPEND table_modules "    install${name}LayerModules(app);\n")
    set(found TRUE)
  endif()
  if(NOT found)
    message(FATAL_ERROR "${folder}/${name}Registry.h declares none of register${name}LayerClasses(), "
                        "install${name}LayerHooks(), install${name}LayerModules(Application& app)")
  endif()
endforeach()
set(QZ_LAYER_TABLE ${CMAKE_BINARY_DIR}/generated/LayerTable.cpp)
file(CONFIGURE OUTPUT ${QZ_LAYER_TABLE} @ONLY CONTENT
"// Generated by cmake/Layers.cmake from tools/layers/layers.txt and the layers' entry files:
// every layer's entry functions, lowest layer first. Do not edit.
#include \"title/TitleRegistry.h\"

@table_includes@
void registerAllClasses() {
@table_classes@}

void installAllLayerHooks() {
@table_hooks@}

void installAllLayerModules(Application& app) {
@table_modules@}
")
# compiled on its own: a unity batch holding a file of the build folder is one clang-tidy skips,
# and the title's own sources must stay in its reach
set_source_files_properties(${QZ_LAYER_TABLE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(qz_title PRIVATE ${QZ_LAYER_TABLE})
