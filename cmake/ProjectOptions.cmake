# Compiler settings shared by every target of the project.
option(CORVANE_WARNINGS_AS_ERRORS "Treat compiler warnings in our own code as errors" OFF)
set(CORVANE_SANITIZE "" CACHE STRING "Comma-separated -fsanitize= list (empty: none)")

add_library(corvane_options INTERFACE)
target_compile_features(corvane_options INTERFACE cxx_std_23)
target_compile_options(corvane_options INTERFACE -Wall -Wextra)
if(CORVANE_WARNINGS_AS_ERRORS)
  target_compile_options(corvane_options INTERFACE -Werror)
endif()
# The hardening a Debian package is built with: checked buffer functions (they need the optimiser,
# so not in Debug builds) and relocations made read-only before the program runs.
target_compile_definitions(corvane_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
target_link_options(corvane_options INTERFACE LINKER:-z,relro LINKER:-z,now)
if(CORVANE_SANITIZE)
  target_compile_options(corvane_options INTERFACE -fsanitize=${CORVANE_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(corvane_options INTERFACE -fsanitize=${CORVANE_SANITIZE})
endif()

# Adds a GoogleTest executable whose cases are each registered with CTest. LAUNCHER is a command
# that every run of the executable goes through, listing its cases included (such as a private bus).
function(corvane_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;LABELS;LAUNCHER" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main corvane_options)
  if(ARG_LAUNCHER)
    # gtest_discover_tests runs the cases through the target's emulator.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_LAUNCHER}")
  endif()
  gtest_discover_tests(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
                       DISCOVERY_TIMEOUT 60)
endfunction()

# Adds a plug-in package: its library from SOURCES, with its public headers in include/, and its
# tests from TESTS, which call it through the headless runtime.
function(corvane_add_plugin_package name)
  cmake_parse_arguments(ARG "" "" "SOURCES;TESTS" ${ARGN})
  add_library(${name} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC include)
  target_link_libraries(${name} PUBLIC trellis_core PRIVATE corvane_options)
  if(BUILD_TESTING AND ARG_TESTS)
    corvane_add_test(${name}_tests SOURCES ${ARG_TESTS} LIBRARIES ${name} trellis_runtime_headless)
  endif()
endfunction()
