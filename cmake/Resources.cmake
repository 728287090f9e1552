# Resources compiled into the executable, from a manifest of
#   TYPE NUMBER NAME FILE        (cmake/ResourceManifest.cmake reads it)
# The assembler embeds each file's bytes with .incbin, so editing a listed
# file rebuilds only the table, and the generated lookup function returns the
# table. With IDS, the build also writes <header> (in the generated folder
# every library includes) from the manifest: the resources' numbers by name,
# the one place the code takes them from.
#   qve_add_resource_table(<target> MANIFEST <file> FUNCTION <C++ name> [IDS <header>])
enable_language(ASM)
include(${CMAKE_CURRENT_LIST_DIR}/ResourceManifest.cmake)

function(qve_add_resource_table target)
  cmake_parse_arguments(ARG "" "MANIFEST;FUNCTION;IDS" "" ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_MANIFEST}")
  qve_read_resource_manifest("${ARG_MANIFEST}" res)

  set(symbol "qve_res_${ARG_FUNCTION}")
  set(asm "/* Generated from ${ARG_MANIFEST}; do not edit. */\n\t.section .rodata.${symbol},\"a\"\n")
  set(decls "")
  set(rows "")
  set(count ${res_COUNT})
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last})
      list(GET res_TYPES ${i} type)
      list(GET res_NUMBERS ${i} number)
      list(GET res_FILES ${i} path)
      list(GET res_SCALES ${i} scale)
      set(name "${symbol}_${i}")
      string(APPEND asm
        "\t.balign 16\n\t.globl ${name}\n${name}:\n\t.incbin \"${path}\"\n${name}_end:\n"
        "\t.balign 8\n\t.globl ${name}_size\n${name}_size:\n\t.quad ${name}_end - ${name}\n")
      string(APPEND decls
        "extern \"C\" const unsigned char ${name}[];\nextern \"C\" const std::uint64_t ${name}_size;\n")
      string(APPEND rows "      {\"${type}\", ${number}, ${name}, static_cast<std::size_t>(${name}_size), ${scale}},\n")
    endforeach()
  endif()
  string(APPEND asm "\t.section .note.GNU-stack,\"\",%progbits\n")

  set(cpp "// Generated from ${ARG_MANIFEST}; do not edit.\n#include <cstdint>\n\n#include \"services/resources.h\"\n\n${decls}\n")
  if(count EQUAL 0)
    string(APPEND cpp "const ResourceTable& ${ARG_FUNCTION}() {\n  static const ResourceTable table{nullptr, 0};\n  return table;\n}\n")
  else()
    string(APPEND cpp "const ResourceTable& ${ARG_FUNCTION}() {\n  static const ResourceEntry entries[] = {\n${rows}  };\n"
                      "  static const ResourceTable table{entries, ${count}};\n  return table;\n}\n")
  endif()

  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(CONFIGURE OUTPUT "${out}/resource_data.S" CONTENT "${asm}" @ONLY)
  file(CONFIGURE OUTPUT "${out}/resource_table.cpp" CONTENT "${cpp}" @ONLY)
  set_source_files_properties("${out}/resource_data.S" PROPERTIES OBJECT_DEPENDS "${res_FILES}")
  add_library(${target} STATIC "${out}/resource_data.S" "${out}/resource_table.cpp")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})

  if(ARG_IDS)
    set(header "${PROJECT_BINARY_DIR}/generated/${ARG_IDS}")
    set(writer "${PROJECT_SOURCE_DIR}/cmake/WriteResourceIds.cmake")
    add_custom_command(
      OUTPUT "${header}"
      COMMAND ${CMAKE_COMMAND} -DMANIFEST=${ARG_MANIFEST} -DOUTPUT=${header} -P ${writer}
      DEPENDS "${ARG_MANIFEST}" "${writer}" "${PROJECT_SOURCE_DIR}/cmake/ResourceManifest.cmake"
      COMMENT "Resource numbers by name from ${ARG_MANIFEST}"
      VERBATIM)
    add_custom_target(${target}_ids DEPENDS "${header}")
    add_dependencies(${target} ${target}_ids)
  endif()
endfunction()

qve_add_resource_table(qve_resources MANIFEST ${PROJECT_SOURCE_DIR}/res/resources.manifest
                       FUNCTION ProgramResources IDS resource_ids.h)
