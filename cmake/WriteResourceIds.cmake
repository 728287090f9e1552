# Writes the header of resource numbers by name from a manifest, at build
# time (a custom command of qve_add_resource_table):
#   cmake -DMANIFEST=<manifest> -DOUTPUT=<header> -P WriteResourceIds.cmake
# Each resource is named once, with its type and the file of its first line.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/ResourceManifest.cmake)

qve_read_resource_manifest("${MANIFEST}" res)
get_filename_component(base "${MANIFEST}" DIRECTORY)
string(CONCAT header "// Generated from ${MANIFEST}; do not edit.\n"
       "// The numbers of the resources, by the names the manifest gives them.\n"
       "#pragma once\n\nnamespace ResourceId {\n")
set(written "")
if(res_COUNT GREATER 0)
  math(EXPR last "${res_COUNT} - 1")
  foreach(i RANGE ${last})
    list(GET res_NAMES ${i} name)
    if(name IN_LIST written)
      continue()
    endif()
    list(APPEND written ${name})
    list(GET res_NUMBERS ${i} number)
    list(GET res_TYPES ${i} type)
    list(GET res_FILES ${i} path)
    file(RELATIVE_PATH file "${base}" "${path}")
    string(APPEND header "constexpr int ${name} = ${number};  // ${type} ${file}\n")
  endforeach()
endif()
string(APPEND header "}  // namespace ResourceId\n")
file(WRITE "${OUTPUT}" "${header}")
