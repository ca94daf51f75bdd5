# velmira_program_tests(<target> LABEL <label> ENVIRONMENT <list> [COST <n>] [SHARDS <n>])
#
# Registers a test program with CTest the way gtest_discover_tests does — one CTest entry
# per test, named Suite.Name — but runs the program once for all its tests: the entry
# "<target>:run" runs it (a CTest fixture every test entry requires), and each test entry
# reports its own result from the file the program wrote for it (tests/runner/
# result_files.cpp). A test that brings the program down is run again on its own by the
# runner, so its entry shows what happened. The tests are listed when CTest starts, from
# the built program, so new tests need no CMake change.
#
# SHARDS n splits a program whose tests take minutes into n runs of their own,
# "<target>:run1" to "<target>:runN", each running every n-th test: on a machine with
# cores to spare they end together instead of one run holding the whole suite back.
set(VELMIRA_RUNNER_DIR ${CMAKE_CURRENT_LIST_DIR})

function(velmira_program_tests target)
  cmake_parse_arguments(ARG "" "LABEL;COST;SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  # CTest starts the costliest entries first; a program's run is costlier than its results.
  if(NOT ARG_COST)
    set(ARG_COST 10000)
  endif()
  set(_base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(GENERATE OUTPUT ${_base}_results_include.cmake CONTENT
"set(_program [==[$<TARGET_FILE:${target}>]==])
set(_name [==[${target}]==])
set(_label [==[${ARG_LABEL}]==])
set(_cost [==[${ARG_COST}]==])
set(_shards [==[${ARG_SHARDS}]==])
set(_environment [==[${ARG_ENVIRONMENT}]==])
set(_results [==[${_base}_results]==])
set(_tests_file [==[${_base}_results_tests.cmake]==])
set(_names_file [==[${_base}_results_names.txt]==])
set(_runner [==[${VELMIRA_RUNNER_DIR}/run_program.cmake]==])
set(_cmake [==[${CMAKE_COMMAND}]==])
set(_print [==[$<TARGET_FILE:print_result>]==])
set(_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
if(EXISTS \"\${_program}\")
  if(NOT EXISTS \"\${_tests_file}\" OR \"\${_program}\" IS_NEWER_THAN \"\${_tests_file}\" OR
     \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${_tests_file}\")
    include([==[${VELMIRA_RUNNER_DIR}/list_tests.cmake]==])
  endif()
  include(\"\${_tests_file}\")
else()
  add_test(\"\${_name}_NOT_BUILT\" \"\${_name}_NOT_BUILT\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_base}_results_include.cmake)
endfunction()
