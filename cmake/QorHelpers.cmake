# qor_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest program; its cases are registered with CTest one by one.
# GUI tests carry the label "gui" so the sanitizer run can leave them out.
function(qor_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(ARG_GUI)
    set(labels gui)
  else()
    set(labels nongui)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${labels}
    TEST_PREFIX "${name}.")
endfunction()

# qor_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Benchmarks live in bench/ and are run by hand or by scripts/bench, never by CTest.
function(qor_add_benchmark name)
  if(NOT QOR_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
