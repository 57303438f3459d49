# Helpers every folder uses, so that warnings, includes and tests are set the
# same way everywhere.

set(AE_WARNINGS -Wall -Wextra -Werror)

# Test code (the test programs and their support libraries) is compiled for
# the compiler's speed: -Og and no debug information, which halves the
# compile time of a test batch against -O2 -g. The product code they link
# keeps its own optimisation, so the tests test what ships. Test programs and
# benchmarks are linked without debug sections and without the symbol table:
# that makes a link about seven times faster and a program a tenth of the
# size, and the symbol table alone was half of each test program (over
# 500 MB in all). Under the test session a crash ends the program at once,
# without Wine's debugger, so no backtrace would read it; to debug a test
# program by hand, configure with -DAE_TEST_LINK_OPTIONS=-Wl,--strip-debug.
set(AE_TEST_COMPILE_OPTIONS -Og -g0)
# GoogleTest's checks write __FILE__, the absolute path of the test's source,
# into the test objects, so a clone at another path (CI's fresh one) missed
# the shared compiler cache for every test batch. The source root is taken
# off that path: a failure names tests/<folder>/<file>.cpp.
list(APPEND AE_TEST_COMPILE_OPTIONS -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)
set(AE_TEST_LINK_OPTIONS -Wl,--strip-all CACHE STRING "Link options of the test programs and benchmarks")

# The test programs take the compiler's C++ runtime (libstdc++, libgcc and
# winpthread) from its DLLs, copied once beside them into the build's bin
# folder, instead of each linking a static copy: 1.2 MB less per program,
# about 140 MB over all of them. Everything else they link stays static.
# The program itself keeps the runtime linked in, as it must start on
# machines without these DLLs, and so do the benchmarks, which time the
# program's own calls. The DLLs' debug sections are dropped on the copy.
if(AE_TESTS)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ae_runtime_dlls libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  else()
    set(ae_runtime_dlls libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  endif()
  set(ae_runtime_copies)
  foreach(dll ${ae_runtime_dlls})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${source}" OR NOT EXISTS "${source}")
      message(FATAL_ERROR "The compiler's runtime DLL ${dll} was not found")
    endif()
    add_custom_command(OUTPUT ${AE_BIN_DIR}/${dll}
                       COMMAND ${CMAKE_OBJCOPY} --strip-debug ${source} ${AE_BIN_DIR}/${dll}
                       DEPENDS ${source} VERBATIM)
    list(APPEND ae_runtime_copies ${AE_BIN_DIR}/${dll})
  endforeach()
  add_custom_target(ae_test_runtime DEPENDS ${ae_runtime_copies})
endif()

# Our static libraries are thin archives: they name the object files beside
# them instead of holding a second copy of each (the program and the test
# programs link the same objects either way).
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qc --thin <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> q --thin <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# Resource scripts: the resource compiler's preprocessor writes the scripts
# and headers a script includes (nested ones too, such as a test program's
# script that includes another test program's) into the depfile the build
# reads, so that a change in any of them compiles the script again. The
# pictures and other files a script names are not included files: they
# stay listed by ae_finish_resources.
set(CMAKE_DEPFILE_FLAGS_RC "--preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=<DEP_FILE> --preprocessor-arg=-MT --preprocessor-arg=<OBJECT>")

# Build speed: every library, test program and benchmark compiles its sources
# in batches of AE_UNITY_BATCH files (a unity build), so <windows.h>, the
# standard library and the class library's headers are read, and their
# inline code compiled, once per batch instead of once per file. The sources
# of one target therefore share a translation unit: names in anonymous
# namespaces and static functions must be unique within a target (or the
# file is marked SKIP_UNITY_BUILD_INCLUSION). -DAE_UNITY_BUILD=OFF builds
# file by file.
option(AE_UNITY_BUILD "Compile each target's sources in batches" ON)
set(AE_UNITY_BATCH 8 CACHE STRING "Sources per batch of a unity build")

#
# Code marked no-windows in cmake/layers.txt compiles file by file all the
# same: it must stand on its own includes, since it is also built natively.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt ae_layer_lines REGEX "^no-windows:")
set(AE_NO_WINDOWS)
foreach(line ${ae_layer_lines})
  string(REGEX REPLACE "^no-windows:[ \t]*" "" line "${line}")
  string(REGEX REPLACE "[ \t]+" ";" entries "${line}")
  list(APPEND AE_NO_WINDOWS ${entries})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/layers.txt
             ${CMAKE_SOURCE_DIR}/tests/test_costs.txt)

function(ae_speed target)
  if(NOT AE_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${AE_UNITY_BATCH})
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    foreach(entry ${AE_NO_WINDOWS})
      if(path STREQUAL entry OR (entry MATCHES "/$" AND path MATCHES "^${entry}"))
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# ae_library(name SOURCES a.cpp ... [DEPENDS lib ...])
# A static library of our own code. Headers are included from the source root
# ("platform/rtl/sysutils.h").
function(ae_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${AE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPENDS})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^tests(/|$)")
    target_compile_options(${name} PRIVATE ${AE_TEST_COMPILE_OPTIONS})
  endif()
  ae_speed(${name})
endfunction()

# Links every object of an archive: --whole-archive before it and
# --no-whole-archive after it, which both GNU ld and ld.lld know (CMake's own
# WHOLE_ARCHIVE wraps the archive in --push-state and --pop-state, which
# ld.lld's Windows mode does not know).
set(CMAKE_LINK_LIBRARY_USING_AE_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_AE_WHOLE_ARCHIVE_SUPPORTED TRUE)

# ae_wing(library wing SOURCES a.cpp ... [DEPENDS lib ...])
# One wing of a library of ui/ (ui/<library>/<wing>/) as its own static
# library, <library>_<wing>. It links what the wing's row of cmake/layers.txt
# allows it to include, in the row's order (highest first), each folder of
# ui/ by its library's name (ui/foundation/core is foundation_core,
# ui/foundation is foundation), then DEPENDS (system libraries). So the table
# is the one place that says which wing stands on which, for includes and
# links alike. Its link check, <library>_<wing>_linkcheck, links every object
# of the wing into a DLL with only what the row allows: a call from the wing
# to a wing above it (or one beside it) finds no body and fails to link.
function(ae_wing library wing)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS" ${ARGN})
  ae_layer_libraries(ui/${library}/${wing} below)
  ae_library(${library}_${wing} SOURCES ${A_SOURCES} DEPENDS ${below} ${A_DEPENDS})
  set(check ${library}_${wing}_linkcheck)
  add_library(${check} SHARED ${CMAKE_SOURCE_DIR}/cmake/linkcheck.cpp)
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:AE_WHOLE_ARCHIVE,${library}_${wing}>")
  # Nothing is exported: the DLL is made only to see that the wing links.
  # Nothing loads it either, so its bytes are dropped once the link has
  # passed (the empty file still stands for the check in the build's
  # record; the link checks of all wings took over 60 MB of the build).
  target_link_options(${check} PRIVATE -Wl,--exclude-all-symbols -s)
  add_custom_command(TARGET ${check} POST_BUILD COMMAND truncate -s 0 $<TARGET_FILE:${check}> VERBATIM)
  set_target_properties(${check} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/linkcheck
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/linkcheck)
endfunction()

# ae_wings_library(library SOURCES a.cpp ... WINGS wing ... [DEPENDS lib ...])
# The library of ui/ over its wings (each made by ae_wing): the code that lies
# in the folder itself (the start-up list of its units), linked before every
# wing, highest first, and what the folder's row of cmake/layers.txt allows.
# Callers link the library by its name and get every wing. Building it links
# the wings' link checks first.
function(ae_wings_library library)
  cmake_parse_arguments(A "" "" "SOURCES;WINGS;DEPENDS" ${ARGN})
  ae_layer_libraries(ui/${library} below)
  set(wings)
  foreach(wing ${A_WINGS})
    list(PREPEND wings ${library}_${wing})
  endforeach()
  ae_library(${library} SOURCES ${A_SOURCES} DEPENDS ${wings} ${below} ${A_DEPENDS})
  foreach(wing ${A_WINGS})
    add_dependencies(${library} ${library}_${wing}_linkcheck)
  endforeach()
endfunction()

# ae_layer_libraries(folder out): the libraries of the folders that the
# folder's row of cmake/layers.txt names, in the row's order.
function(ae_layer_libraries folder out)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/layers.txt row REGEX "^${folder}:")
  if(NOT row)
    message(FATAL_ERROR "cmake/layers.txt has no row for ${folder}")
  endif()
  string(REGEX REPLACE "^${folder}:[ \t]*" "" row "${row}")
  string(REGEX REPLACE "[ \t]+" ";" entries "${row}")
  set(libraries)
  foreach(entry ${entries})
    string(REGEX REPLACE "^ui/" "" entry ${entry})
    string(REPLACE "/" "_" entry ${entry})
    list(APPEND libraries ${entry})
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# ae_test(name SOURCES a.cpp ... [DEPENDS lib ...] [PEERS echo udp ...] [CD_PREFIX]
#         [CLASSIC_LOOK])
# One test program of GoogleTest cases, run under Wine by ctest, in a display,
# sound server and prefix that no other program uses while it runs
# (scripts/session --envs, scripts/wine-exec): programs that move the
# pointer, take the activation or play and record run side by side with the
# others. PEERS names the loopback peers of tests/peers/ the program
# talks to: ctest then runs it through tests/peers/run_with_peers.py, which
# starts them, passes their ports in the environment and stops them after.
# CD_PREFIX runs it in the Wine prefix with the fixture CD drives
# (scripts/session). CLASSIC_LOOK runs the program a second time, as the
# test name_classic, with visual styles off (AE_VISUAL_STYLES=0: in the
# classic prefix of scripts/session, one such run at a time); its cases
# read the look they run in from the system. Every test program carries
# the manifest for common controls 6.
function(ae_test name)
  cmake_parse_arguments(A "CD_PREFIX;CLASSIC_LOOK" "" "SOURCES;DEPENDS;PEERS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/test.rc)
  # A test's own resource script usually includes scripts of assets/; the
  # depfile names the scripts it includes, and ae_finish_resources gives it
  # the files those scripts name.
  set_property(GLOBAL APPEND PROPERTY AE_TEST_RESOURCE_SOURCES
               "${CMAKE_SOURCE_DIR}/tests/common/test.rc|${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(source ${A_SOURCES})
    if(source MATCHES "\\.rc$")
      get_filename_component(path ${source} ABSOLUTE)
      set_property(GLOBAL APPEND PROPERTY AE_TEST_RESOURCE_SOURCES "${path}|${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endforeach()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${AE_WARNINGS} ${AE_TEST_COMPILE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} dep::gmock dep::gtest_main)
  target_link_options(${name} PRIVATE -mconsole ${AE_TEST_LINK_OPTIONS})
  # The C++ runtime from its DLLs in bin (ae_test_runtime, above).
  get_target_property(options ${name} LINK_OPTIONS)
  list(REMOVE_ITEM options -static)
  set_target_properties(${name} PROPERTIES LINK_OPTIONS "${options}")
  add_dependencies(${name} ae_test_runtime)
  ae_speed(${name})
  if(A_PEERS)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME ${name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/peers/run_with_peers.py
                     --peers ${A_PEERS} -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
             WORKING_DIRECTORY ${AE_BIN_DIR})
  else()
    add_test(NAME ${name} COMMAND ${name}
             WORKING_DIRECTORY ${AE_BIN_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  # The program's cost from tests/test_costs.txt, so that ctest starts the
  # longest programs first even without a record of its own.
  get_property(costs GLOBAL PROPERTY AE_TEST_COSTS)
  if(NOT costs)
    file(STRINGS ${CMAKE_SOURCE_DIR}/tests/test_costs.txt costs REGEX "^[a-z0-9_]+ [0-9]+$")
    set_property(GLOBAL PROPERTY AE_TEST_COSTS "${costs}")
  endif()
  foreach(entry ${costs})
    if(entry MATCHES "^${name} ([0-9]+)$")
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(A_CLASSIC_LOOK)
    if(A_PEERS)
      message(FATAL_ERROR "ae_test(${name}): CLASSIC_LOOK is for programs without peers")
    endif()
    add_test(NAME ${name}_classic COMMAND ${name}
             WORKING_DIRECTORY ${AE_BIN_DIR})
    # The classic runs take turns in the session's one classic environment:
    # ctest keeps them from waiting there on a slot of their own.
    set_tests_properties(${name}_classic PROPERTIES
      TIMEOUT 600
      ENVIRONMENT "AE_VISUAL_STYLES=0"
      RESOURCE_LOCK ae_classic_environment)
    # Its own cost when recorded, else the program's.
    get_test_property(${name} COST cost)
    foreach(entry ${costs})
      if(entry MATCHES "^${name}_classic ([0-9]+)$")
        set(cost ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(cost)
      set_tests_properties(${name}_classic PROPERTIES COST ${cost})
    endif()
  endif()
  if(A_CD_PREFIX)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "AE_CD_PREFIX=1")
  endif()
endfunction()

# ae_resource_script(file.rc ...)
# Adds resource scripts (icons, bitmaps, cursors, custom types such as PNG
# data and skins) to the program. Each folder lists its own scripts; at the
# end of configuration they are gathered into program_resources.rc, which
# assets/audioeditor.rc includes. A script names its files relative to its
# own folder, which joins the resource compiler's search path.
function(ae_resource_script)
  foreach(script ${ARGN})
    get_filename_component(path ${script} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY AE_RESOURCE_SCRIPTS ${path})
  endforeach()
endfunction()

function(ae_finish_resources)
  get_property(scripts GLOBAL PROPERTY AE_RESOURCE_SCRIPTS)
  set(text "// Generated: the resource scripts listed with ae_resource_script().\n")
  set(dirs)
  foreach(script ${scripts})
    string(APPEND text "#include \"${script}\"\n")
    get_filename_component(dir ${script} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/program_resources.rc CONTENT "${text}")
  # The depfile names only included scripts: a compiled script is made again
  # when any script or any file beside one (the pictures, cursors and data
  # they name) changes.
  list(REMOVE_DUPLICATES dirs)
  set(depends ${scripts})
  foreach(dir ${dirs})
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${dir}/*)
    list(APPEND depends ${files})
  endforeach()
  if(TARGET audioeditor)
    target_include_directories(audioeditor PRIVATE ${CMAKE_BINARY_DIR} ${dirs})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/assets/audioeditor.rc
      DIRECTORY ${CMAKE_SOURCE_DIR}/app
      PROPERTIES OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/program_resources.rc;${depends}")
  endif()
  get_property(test_sources GLOBAL PROPERTY AE_TEST_RESOURCE_SOURCES)
  foreach(entry ${test_sources})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 source)
    list(GET parts 1 dir)
    set_source_files_properties(${source} DIRECTORY ${dir} PROPERTIES OBJECT_DEPENDS "${depends}")
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ae_finish_resources)

# ae_bench(name SOURCES a.cpp ... [DEPENDS lib ...] [UNICODE])
# A benchmark program bench_<name>.exe in the build's bin folder, run by
# scripts/bench (through bench/<name>.sh when that wrapper exists). UNICODE
# gives it a wmain entry point.
function(ae_bench name)
  cmake_parse_arguments(A "UNICODE" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # Benchmarks time their own reference loops as well as the product's, so
  # they keep the product's optimisation; only the debug information goes.
  target_compile_options(bench_${name} PRIVATE ${AE_WARNINGS} -g0)
  target_link_libraries(bench_${name} PRIVATE ${A_DEPENDS})
  target_link_options(bench_${name} PRIVATE -mconsole ${AE_TEST_LINK_OPTIONS})
  ae_speed(bench_${name})
  if(A_UNICODE)
    target_link_options(bench_${name} PRIVATE -municode)
  endif()
endfunction()
