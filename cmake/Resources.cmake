# Resources compiled into the executable. Every line of a manifest,
#   TYPE NUMBER FILE        ('#' starts a comment line)
# names one file relative to the manifest's folder; a FILE named
# `name@<N>x.ext` is the companion at scale N of the resource of its TYPE and
# NUMBER (the plain entry has scale 1). The assembler embeds
# each file's bytes with .incbin, so editing a listed file rebuilds only the
# table, and the generated lookup function returns the table:
#   qve_add_resource_table(<target> MANIFEST <file> FUNCTION <C++ name>)
enable_language(ASM)

function(qve_add_resource_table target)
  cmake_parse_arguments(ARG "" "MANIFEST;FUNCTION" "" ${ARGN})
  get_filename_component(base "${ARG_MANIFEST}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ARG_MANIFEST}")
  file(STRINGS "${ARG_MANIFEST}" lines ENCODING UTF-8)

  set(symbol "qve_res_${ARG_FUNCTION}")
  set(asm "/* Generated from ${ARG_MANIFEST}; do not edit. */\n\t.section .rodata.${symbol},\"a\"\n")
  set(decls "")
  set(rows "")
  set(files "")
  set(count 0)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9_]+)[ \t]+(-?[0-9]+)[ \t]+(.+)$")
      message(FATAL_ERROR "${ARG_MANIFEST}: not \"TYPE NUMBER FILE\": ${line}")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(number "${CMAKE_MATCH_2}")
    set(path "${base}/${CMAKE_MATCH_3}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${ARG_MANIFEST}: no file ${path}")
    endif()
    set(scale 1)
    if(CMAKE_MATCH_3 MATCHES "@([0-9]+)x\\.[A-Za-z0-9]+$")
      set(scale "${CMAKE_MATCH_1}")
    endif()
    list(APPEND files "${path}")
    set(name "${symbol}_${count}")
    string(APPEND asm
      "\t.balign 16\n\t.globl ${name}\n${name}:\n\t.incbin \"${path}\"\n${name}_end:\n"
      "\t.balign 8\n\t.globl ${name}_size\n${name}_size:\n\t.quad ${name}_end - ${name}\n")
    string(APPEND decls
      "extern \"C\" const unsigned char ${name}[];\nextern \"C\" const std::uint64_t ${name}_size;\n")
    string(APPEND rows "      {\"${type}\", ${number}, ${name}, static_cast<std::size_t>(${name}_size), ${scale}},\n")
    math(EXPR count "${count} + 1")
  endforeach()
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
  set_source_files_properties("${out}/resource_data.S" PROPERTIES OBJECT_DEPENDS "${files}")
  add_library(${target} STATIC "${out}/resource_data.S" "${out}/resource_table.cpp")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

qve_add_resource_table(qve_resources MANIFEST ${PROJECT_SOURCE_DIR}/res/resources.manifest
                       FUNCTION ProgramResources)
