# One library per folder: every .cpp under the folder (its ui/ sub-folder excluded, which is a
# library of its own) is compiled in, so adding a file needs no edit here.
set(QW_WARNINGS -Wall -Wextra)
if(QW_WARNINGS_AS_ERRORS)
  list(APPEND QW_WARNINGS -Werror)
endif()

function(qw_library target dir)
  cmake_parse_arguments(ARG "UI" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT ARG_UI)
    list(FILTER sources EXCLUDE REGEX "${dir}/ui/")
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A subsystem whose first file has not been written yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  if(QW_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/qw_pch.h)
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${QW_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# The test programs and their helpers are built with light optimisation and line tables only:
# what they test is the program's own code, built as it ships; at -O2 with full debug information
# the test code alone was over half the time of a build from nothing.
set(QW_TEST_BUILD_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")

# One test program per folder of tests/, each test case registered with CTest on its own so
# that ctest -j runs them side by side.
function(qw_test target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  if(QW_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/qw_pch.h <gtest/gtest.h>)
  endif()
  target_compile_options(${target} PRIVATE ${QW_WARNINGS} ${QW_TEST_BUILD_OPTIONS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qw_testsupport GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # gtest_discover_tests splits a list-valued property into separate words, so only the first
  # variable would reach the tests; the environment is set by a script of our own that ctest runs
  # after the discovered tests are known.
  set(environment "QT_QPA_PLATFORM=offscreen;QW_SOURCE_DIR=${CMAKE_SOURCE_DIR};QW_RESOURCES_DIR=${CMAKE_SOURCE_DIR}/resources")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${script}
    "if(DEFINED ${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
