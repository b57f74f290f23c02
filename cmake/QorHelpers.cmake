# Time limits of the tests, in seconds, each many times what its test takes on a loaded machine and all well inside
# the test command's 90 minutes, so that a test that hangs fails with its name and the rest run. A GoogleTest case
# gets QOR_TEST_TIMEOUT (the longest case takes some 20 s in the warning build beside load); one that starts the
# real programs or a display (its name matches QOR_LONG_TEST_REGEX; the longest some 30 s) QOR_LONG_TEST_TIMEOUT.
# Where a program's cases run in shards (QOR_TEST_SHARDS, times the program's SHARDS), a shard gets
# QOR_TEST_SHARD_TIMEOUT. A QtTest program gets its target property QOR_TEST_TIMEOUT. The test presets' timeout
# is the floor for any other test.
set(QOR_TEST_TIMEOUT 300)
set(QOR_LONG_TEST_TIMEOUT 900)
set(QOR_LONG_TEST_REGEX "ProcessTest|Display")
set(QOR_TEST_SHARD_TIMEOUT 900)
set(QOR_QTTEST_TIMEOUT 900)

# qor_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [SHARDS <factor>])
# One GoogleTest program; its cases are registered with CTest one by one.
# GUI tests carry the label "gui": `ctest -L gui` or `-LE gui` picks them.
# A program of many long cases runs in SHARDS times as many shards, so that each ends within the shard's limit.
function(qor_add_test name)
  cmake_parse_arguments(ARG "GUI" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  # Every program's manual clocks fail the running case where a wait on them would spin.
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/platform/tests/ManualClockWatch.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The platform's test helpers serve every test program: a private folder, the release of a pipe a reader waits in.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/tests)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name} PRIVATE QOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  qor_test_sources_sanitizer(${name})
  qor_share_pch(${name} qor_gtest_pch LIBS GTest::gtest GTest::gmock HEADERS <gmock/gmock.h> <gtest/gtest.h>)
  if(ARG_GUI)
    set(labels gui)
  else()
    set(labels nongui)
  endif()
  if(QOR_TEST_SHARDS GREATER 0)
    # A sanitized program takes a fifth of a second to start and end: the
    # cases run in a few shards of one process each, not one process per case.
    # A cold CTest run (no times of an earlier run) starts the shards of the
    # programs with the most sources first, so that the longest do not start
    # last and leave the other cores idle at the end.
    list(LENGTH ARG_SOURCES cost)
    math(EXPR shards "${QOR_TEST_SHARDS} * ${ARG_SHARDS}")
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name})
      set_tests_properties(${name}.shard${shard} PROPERTIES LABELS ${labels} COST ${cost}
                           TIMEOUT ${QOR_TEST_SHARD_TIMEOUT}
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${labels} TIMEOUT ${QOR_TEST_TIMEOUT}
      TEST_PREFIX "${name}."
      TEST_LIST ${name}_TESTS)
    # Read by CTest after the cases are found (the include file above sets the list): the long ones get their limit.
    set(long_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_long_tests.cmake")
    file(WRITE "${long_file}"
"foreach(test IN LISTS ${name}_TESTS)
  if(test MATCHES [=[${QOR_LONG_TEST_REGEX}]=])
    set_tests_properties(\"\${test}\" PROPERTIES TIMEOUT ${QOR_LONG_TEST_TIMEOUT})
  endif()
endforeach()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${long_file}")
  endif()
endfunction()

# The sanitizer run checks the libraries and programs for address faults and
# undefined behaviour; a test program's own sources keep the address checks
# only, which costs a third less to build.
function(qor_test_sources_sanitizer name)
  if(QOR_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# qor_share_pch(<name> <pch target> LIBS <targets...> HEADERS <headers...>)
# The test programs' sources parse the same large headers (GoogleTest, Qt):
# one program of their compile options precompiles them, the others reuse it.
# A header built with other settings is refused (-Winvalid-pch, an error with
# warnings as errors), never used silently; a program's own macros (its data
# folder, say) are its own, the header knows none of them.
function(qor_share_pch name pch)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  if(NOT QOR_PCH)
    return()
  endif()
  if(NOT TARGET ${pch})
    # An executable, so that its sources have the test programs' options (-fPIE).
    add_executable(${pch} ${PROJECT_SOURCE_DIR}/cmake/PchMain.cpp)
    target_link_libraries(${pch} PRIVATE ${ARG_LIBS})
    target_compile_options(${pch} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
    qor_test_sources_sanitizer(${pch})
    target_precompile_headers(${pch} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${pch})
endfunction()

# qor_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks live in bench/ and are run by hand or by scripts/bench, never by CTest.
function(qor_add_benchmark name)
  if(NOT QOR_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# qor_add_fuzz_replay(<test target> <fuzz sources...>)
# The folder's fuzzer bodies in its test program, which replays what they kept.
function(qor_add_fuzz_replay test)
  target_sources(${test} PRIVATE ${ARGN})
  target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/platform/fuzz)
endfunction()

# qor_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# The libFuzzer program fuzz_<name> of the calling folder's fuzz/ (its
# include folder), built only with QOR_FUZZ (clang);
# ZvExtRecoBase/fuzz/run builds and runs the fuzzers in a build tree of their own.
option(QOR_FUZZ "Build the libFuzzer programs (clang only)" OFF)
if(QOR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QOR_FUZZ needs clang (CC=clang CXX=clang++)")
endif()
function(qor_add_fuzzer name)
  if(NOT QOR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/platform/fuzz)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# qor_add_qttest(<name> SOURCES <files...> LIBS <targets...>)
# One QtTest program (QTEST_MAIN), run by CTest with the offscreen platform,
# so it needs no display; labelled "gui" as the GoogleTest programs of the windows.
# Qt's watchdog ends a test program whose test function runs longer than 5 minutes. Qt 6.4 does not start it
# anew for each row of a data-driven function: the rows of one function count together, so a long table of rows
# (the journeys) on a loaded machine or the sanitizer build ends the whole program with none of its messages. Each
# row has its own limit and each wait its patience; the watchdog stays as the last resort for a hang outside them.
set(QOR_QTTEST_FUNCTION_TIMEOUT_MS 1200000)
function(qor_add_qttest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  target_compile_definitions(${name} PRIVATE QOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  qor_test_sources_sanitizer(${name})
  # Qt's test macros name the folder's build and source paths: one shared header per folder.
  string(MAKE_C_IDENTIFIER "${CMAKE_CURRENT_SOURCE_DIR}" folder)
  string(MD5 folder "${folder}")
  string(SUBSTRING "${folder}" 0 8 folder)
  qor_share_pch(${name} qor_qttest_pch_${folder} LIBS ${ARG_LIBS} Qt6::Test Qt6::Widgets
                HEADERS <QtTest> <QApplication> <QPushButton> <QTimer> <QTemporaryDir> <QLineEdit> <QTreeWidget>
                        <QComboBox>)
  # As with a GoogleTest program, CTest finds a program not yet built as its placeholder ${name}_NOT_BUILT, not
  # as a test whose executable is missing: the test is known when CTest runs. Its environment is the target's
  # property QOR_TEST_ENVIRONMENT, which a folder may change after this call.
  set_target_properties(${name} PROPERTIES QOR_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # Its COST (target property QOR_TEST_COST, 1 unless the folder says more): a cold CTest run starts the tests of
  # most cost first, so that a long program does not start last while the other cores have nothing left to run.
  set_target_properties(${name} PROPERTIES QOR_TEST_COST 1)
  # Its time limit (target property QOR_TEST_TIMEOUT, QOR_QTTEST_TIMEOUT unless the folder says more).
  set_target_properties(${name} PROPERTIES QOR_TEST_TIMEOUT ${QOR_QTTEST_TIMEOUT})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [=[$<TARGET_FILE:${name}>]=])
  add_test([=[${name}]=] [=[$<TARGET_FILE:${name}>]=])
  set_tests_properties([=[${name}]=] PROPERTIES LABELS gui COST [=[$<TARGET_PROPERTY:${name},QOR_TEST_COST>]=]
                       TIMEOUT [=[$<TARGET_PROPERTY:${name},QOR_TEST_TIMEOUT>]=]
                       ENVIRONMENT [=[QTEST_FUNCTION_TIMEOUT=${QOR_QTTEST_FUNCTION_TIMEOUT_MS};$<TARGET_PROPERTY:${name},QOR_TEST_ENVIRONMENT>]=])
else()
  add_test([=[${name}_NOT_BUILT]=] [=[${name}_NOT_BUILT]=])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
