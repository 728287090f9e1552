# Each subsystem folder is one static library made of every source in it, so
# adding a class means adding its two files and nothing else.
#   qve_add_library(<target> DIR <folder> [RECURSE] [DEPS <targets...>])
function(qve_add_library target)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  # A folder that has no sources yet is an interface library, so the
  # dependency chain holds while the tree fills up.
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder; every *.cpp in it is a test file.
#   qve_add_tests(<target> DIR <folder> [DEPS <targets...>] [LABELS <labels>])
function(qve_add_tests target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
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
