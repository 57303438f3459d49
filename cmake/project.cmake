# Helpers every folder uses, so that warnings, includes and tests are set the
# same way everywhere.

set(AE_WARNINGS -Wall -Wextra -Werror)

# ae_library(name SOURCES a.cpp ... [DEPENDS lib ...])
# A static library of our own code. Headers are included from the source root
# ("platform/sysutils.h").
function(ae_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${AE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS})
endfunction()

# ae_test(name SOURCES a.cpp ... [DEPENDS lib ...] [LOCKS sound input] [GUI])
# One test program of GoogleTest cases, run under Wine by ctest. LOCKS names
# the shared resources (the sound server, the input devices) the program
# needs alone. Every test program carries the manifest for common controls 6.
function(ae_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;LOCKS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/test.rc)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${AE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} dep::gmock dep::gtest_main)
  target_link_options(${name} PRIVATE -mconsole)
  add_test(NAME ${name} COMMAND ${name}
           WORKING_DIRECTORY ${AE_BIN_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(A_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${A_LOCKS}")
  endif()
endfunction()
