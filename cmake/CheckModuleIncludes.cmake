# Build-time check of one module's includes, run before the module compiles (see topple_module):
#   - every project header it includes belongs to itself or to a module it links (directly or through them);
#   - every project module it names as a direct link is included by at least one of its files.
#   - (game folders) no static instance field or static event list is process-wide: they are per-world
#     statics (engine::StaticRef, engine::StaticEventList), so two worlds never share them.
# The first keeps the direction of the graph (the engine never reaches into the game, lower game folders never
# into higher ones); the second keeps the graph from claiming what the code does not use.
# Inputs: MODULE (target), DIR (its folder), ALLOWED (;-list of targets it may include), DIRECT (;-list of
# project targets it links directly), STAMP (file written on success).
cmake_minimum_required(VERSION 3.25)

function(module_of_include path out)
  set(${out} "" PARENT_SCOPE)
  if(path MATCHES "^engine/([a-z_]+)/")
    set(${out} "engine_${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^src/([a-z_]+)/")
    set(${out} "src_${CMAKE_MATCH_1}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files ${DIR}/*.h ${DIR}/*.cpp)
set(errors "")
set(used "")
foreach(file ${files})
  if(MODULE MATCHES "^src_")
    file(STRINGS ${file} shared REGEX "static[ \t]+(inline[ \t]+)?engine::(Ref|EventList)<")
    if(shared)
      file(RELATIVE_PATH rel ${DIR}/.. ${file})
      string(APPEND errors "  ${rel} declares a process-wide static Ref or EventList; use engine::StaticRef or "
                           "engine::StaticEventList (engine/core/WorldStatic.h)\n")
    endif()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(engine|src)/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" path "${line}")
    module_of_include("${path}" target)
    if(NOT target OR target STREQUAL MODULE)
      continue()
    endif()
    list(APPEND used ${target})
    if(NOT target IN_LIST ALLOWED)
      file(RELATIVE_PATH rel ${DIR}/.. ${file})
      string(APPEND errors "  ${rel} includes \"${path}\", but ${MODULE} does not link ${target}\n")
    endif()
  endforeach()
endforeach()
foreach(target ${DIRECT})
  if(NOT target IN_LIST used)
    string(APPEND errors "  ${MODULE} links ${target} but none of its files includes it; drop the link\n")
  endif()
endforeach()
if(errors)
  message(FATAL_ERROR "Module boundaries of ${MODULE} (${DIR}):\n${errors}"
                      "A module may use only what it links, in the order the top CMakeLists.txt gives.")
endif()
file(WRITE ${STAMP} "")
