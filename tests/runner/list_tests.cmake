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
set(_names "")
set(_content "")
string(APPEND _content
  "add_test([==[${_name}:run]==] \"${_cmake}\" -D \"PROGRAM=${_program}\" -D \"RESULTS=${_results}\""
  " -D \"NAMES=${_names_file}\" -P \"${_runner}\")\n"
  "set_tests_properties([==[${_name}:run]==] PROPERTIES FIXTURES_SETUP [==[${_name}]==]"
  " LABELS [==[${_label}]==] WORKING_DIRECTORY [==[${_workdir}]==] COST ${_cost}"
  " ENVIRONMENT [==[${_environment}]==])\n")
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
  list(APPEND _names "${_test}")
  string(APPEND _content
    "add_test([==[${_test}]==] ${_cat} [==[${_results}/${_file}]==])\n"
    "set_tests_properties([==[${_test}]==] PROPERTIES FIXTURES_REQUIRED [==[${_name}]==]"
    " LABELS [==[${_label}]==] PASS_REGULAR_EXPRESSION \"^PASSED\" SKIP_REGULAR_EXPRESSION \"^SKIPPED\")\n")
  if(_test MATCHES "(^|\\.|/)DISABLED_")
    string(APPEND _content "set_tests_properties([==[${_test}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
string(REPLACE ";" "\n" _names_text "${_names}")
file(WRITE "${_names_file}" "${_names_text}\n")
file(WRITE "${_tests_file}" "${_content}")
