# Each subsystem folder is one static library made of every source in it, so
# adding a class means adding its two files and nothing else. A layer whose
# folders call each other lists them all in one library.
#   qve_add_library(<target> DIR <folders...> [RECURSE] [WHOLE_ARCHIVE] [DEPS <targets...>])
# WHOLE_ARCHIVE links every object file of the library into each program:
# classes that are only ever created by name register themselves from their
# own object file, which nothing else refers to.
function(qve_add_library target)
  cmake_parse_arguments(ARG "RECURSE;WHOLE_ARCHIVE" "" "DIR;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIR})
    if(ARG_RECURSE)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    else()
      file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    endif()
    list(APPEND sources ${found})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(includes ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  # A folder that has no sources yet is an interface library, so the
  # dependency chain holds while the tree fills up.
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${includes})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  elseif(ARG_WHOLE_ARCHIVE)
    add_library(${target}_archive STATIC ${sources})
    target_include_directories(${target}_archive PUBLIC ${includes})
    target_link_libraries(${target}_archive PUBLIC ${ARG_DEPS})
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${includes})
    target_link_libraries(${target} INTERFACE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_archive>" ${ARG_DEPS})
  else()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${includes})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder; every *.cpp in it is a test file.
# Each runs on the headless backend with the test engine unless a test
# installs others (tests/support/headless_platform.cpp).
#   qve_add_tests(<target> DIR <folder> [DEPS <targets...>] [LABELS <labels>])
function(qve_add_tests target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/headless_platform.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qve_platform_headless GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    QVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QVE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ${QVE_TEST_SANITIZER_PROPERTIES})
endfunction()

# Under the sanitizers, leaks that third-party caches keep until exit are
# known and left out of the reports (tests/lsan.supp).
if(QVE_SANITIZE)
  set(QVE_TEST_SANITIZER_PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0")
else()
  set(QVE_TEST_SANITIZER_PROPERTIES)
endif()
include(GoogleTest)
