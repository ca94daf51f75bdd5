# The "<program>:run" CTest entry (or one shard's "<program>:run<i>", FILTER on, which runs
# the tests its NAMES list holds): runs a test program once with VELMIRA_TEST_RESULTS set,
# so it writes one result file per test into RESULTS. Tests without a finished result (the
# program stopped during them, or never reached them) are then run one at a time; a test
# that still leaves no result gets a FAILED file with what the program printed. The entry
# itself fails only when the program failed without any test failing (a leak or another
# error found when the program ended).
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${RESULTS}")
file(MAKE_DIRECTORY "${RESULTS}")
set(ENV{VELMIRA_TEST_RESULTS} "${RESULTS}")
# A shard runs the tests its list names, and only those.
set(_args "")
if(FILTER)
  file(STRINGS "${NAMES}" _shard_names)
  list(JOIN _shard_names ":" _filter)
  set(_args "--gtest_filter=${_filter}")
endif()
execute_process(COMMAND "${PROGRAM}" ${_args} OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rv)
# LeakSanitizer's own tracer can crash while it reads the stacks and thread-local storage of
# the program's threads at exit ("Tracer caught signal 11", seen once on a loaded two-core
# machine in a run whose tests had all passed). The program then fails with no verdict on
# leaks, so it is run once more for one. Only a run whose tests all passed and that reported
# no leak is run again: a failed test or a leak report is never retried away.
if(NOT _rv EQUAL 0 AND _out MATCHES "LeakSanitizer has encountered a fatal error" AND
   NOT _out MATCHES "detected memory leaks" AND _out MATCHES "\\[  PASSED  \\]" AND
   NOT _out MATCHES "\\[  FAILED  \\]")
  message("${PROGRAM}: LeakSanitizer itself failed after every test passed (exit ${_rv}); "
          "the program is run again")
  set(_first "${_out}")
  file(REMOVE_RECURSE "${RESULTS}")
  file(MAKE_DIRECTORY "${RESULTS}")
  execute_process(COMMAND "${PROGRAM}" ${_args} OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rv)
  set(_out "${_first}\n--- run again after LeakSanitizer failed ---\n${_out}")
endif()
file(WRITE "${RESULTS}.log" "${_out}")

file(STRINGS "${NAMES}" _names)
set(_failed 0)
set(_rerun 0)
foreach(_test IN LISTS _names)
  if(_test MATCHES "(^|\\.|/)DISABLED_")
    continue()
  endif()
  string(REPLACE "/" "~" _file "${_test}")
  set(_file "${RESULTS}/${_file}")
  set(_state "")
  if(EXISTS "${_file}")
    file(STRINGS "${_file}" _state LIMIT_COUNT 1)
  endif()
  if(_state STREQUAL "PASSED" OR _state STREQUAL "SKIPPED")
    continue()
  endif()
  if(_state STREQUAL "FAILED")
    math(EXPR _failed "${_failed} + 1")
    continue()
  endif()
  # No finished result: run the test alone.
  math(EXPR _rerun "${_rerun} + 1")
  execute_process(COMMAND "${PROGRAM}" "--gtest_filter=${_test}"
    OUTPUT_VARIABLE _alone ERROR_VARIABLE _alone RESULT_VARIABLE _alone_rv)
  set(_state "")
  if(EXISTS "${_file}")
    file(STRINGS "${_file}" _state LIMIT_COUNT 1)
  endif()
  if(_state STREQUAL "FAILED")
    math(EXPR _failed "${_failed} + 1")
  elseif(_alone_rv EQUAL 0 AND (_state STREQUAL "PASSED" OR _state STREQUAL "SKIPPED"))
    # Passes alone; the whole run stopped elsewhere (reported below).
  else()
    math(EXPR _failed "${_failed} + 1")
    file(WRITE "${_file}" "FAILED\nRun on its own, the program ended with ${_alone_rv}:\n${_alone}\n")
  endif()
endforeach()

string(LENGTH "${_out}" _length)
set(_tail "${_out}")
if(_length GREATER 6000)
  math(EXPR _from "${_length} - 6000")
  string(SUBSTRING "${_out}" ${_from} -1 _tail)
endif()
message("${PROGRAM}: exit ${_rv}, ${_failed} failed, ${_rerun} run again on their own; "
        "full output in ${RESULTS}.log")
if(NOT _rv EQUAL 0 AND _failed EQUAL 0)
  message(FATAL_ERROR "The program failed although none of its tests did:\n${_tail}")
endif()
