# Run by CTest (from a program's include file) when the program is newer than its list:
# lists the program's tests and writes the CTest entries for them.
execute_process(COMMAND "${_program}" --gtest_list_tests
  WORKING_DIRECTORY "${_workdir}" TIMEOUT 60
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rv)
if(NOT _rv EQUAL 0)
  message(FATAL_ERROR "${_program} --gtest_list_tests failed (${_rv}):\n${_out}\n${_err}")
endif()

string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_suite "")
set(_content "")
if(NOT _shards OR _shards LESS 1)
  set(_shards 1)
endif()
# One run entry per shard; a sharded program's shards keep their results and test lists
# apart ("<results>-<i>", "<names>.<i>"), and each runs the tests its list names.
foreach(_i RANGE 1 ${_shards})
  if(_shards EQUAL 1)
    set(_run "${_name}:run")
    set(_shard_results_${_i} "${_results}")
    set(_shard_names_${_i} "${_names_file}")
    set(_filtered "")
  else()
    set(_run "${_name}:run${_i}")
    set(_shard_results_${_i} "${_results}-${_i}")
    set(_shard_names_${_i} "${_names_file}.${_i}")
    set(_filtered " -D FILTER=ON")
  endif()
  set(_shard_list_${_i} "")
  string(APPEND _content
    "add_test([==[${_run}]==] \"${_cmake}\" -D \"PROGRAM=${_program}\" -D \"RESULTS=${_shard_results_${_i}}\""
    " -D \"NAMES=${_shard_names_${_i}}\"${_filtered} -P \"${_runner}\")\n"
    "set_tests_properties([==[${_run}]==] PROPERTIES FIXTURES_SETUP [==[${_name}]==]"
    " LABELS [==[${_label}]==] WORKING_DIRECTORY [==[${_workdir}]==] COST ${_cost}"
    " ENVIRONMENT [==[${_environment}]==])\n")
endforeach()
set(_index 0)
foreach(_line IN LISTS _lines)
  # "Suite." starts a suite; "  Name" (with "  # GetParam() = ..." after it) is a test.
  string(REGEX REPLACE "#.*" "" _line "${_line}")
  string(STRIP "${_line}" _stripped)
  if(_stripped STREQUAL "")
    continue()
  endif()
  if(NOT _line MATCHES "^ ")
    set(_suite "${_stripped}")
    continue()
  endif()
  set(_test "${_suite}${_stripped}")
  string(REPLACE "/" "~" _file "${_test}")
  math(EXPR _shard "${_index} % ${_shards} + 1")
  math(EXPR _index "${_index} + 1")
  list(APPEND _shard_list_${_shard} "${_test}")
  string(APPEND _content
    "add_test([==[${_test}]==] [==[${_print}]==] [==[${_shard_results_${_shard}}/${_file}]==])\n"
    "set_tests_properties([==[${_test}]==] PROPERTIES FIXTURES_REQUIRED [==[${_name}]==]"
    " LABELS [==[${_label}]==] PASS_REGULAR_EXPRESSION \"^PASSED\" SKIP_REGULAR_EXPRESSION \"^SKIPPED\")\n")
  if(_test MATCHES "(^|\\.|/)DISABLED_")
    string(APPEND _content "set_tests_properties([==[${_test}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
foreach(_i RANGE 1 ${_shards})
  string(REPLACE ";" "\n" _names_text "${_shard_list_${_i}}")
  file(WRITE "${_shard_names_${_i}}" "${_names_text}\n")
endforeach()
file(WRITE "${_tests_file}" "${_content}")
