# Checks run_program.cmake with a stand-in test program (a shell script) in three cases:
# LeakSanitizer failing once after every test passed is run again and passes; failing every
# time still fails; a leak report is never run again. WORK is a scratch folder.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/names.txt" "Suite.Test\n")
file(WRITE "${WORK}/program.sh" [=[#!/bin/sh
runs=$(cat "$WORK_DIR/runs" 2>/dev/null || echo 0)
echo $((runs + 1)) > "$WORK_DIR/runs"
echo PASSED > "$VELMIRA_TEST_RESULTS/Suite.Test"
echo "[  PASSED  ] 1 test."
case "$MODE" in
  tracer-once)
    if [ "$runs" = 0 ]; then
      echo "Tracer caught signal 11: addr=0xc3f0"
      echo "==1==LeakSanitizer has encountered a fatal error."
      exit 1
    fi
    exit 0 ;;
  tracer-always)
    echo "==1==LeakSanitizer has encountered a fatal error."
    exit 1 ;;
  leak)
    echo "==1==ERROR: LeakSanitizer: detected memory leaks"
    exit 1 ;;
esac
]=])
file(CHMOD "${WORK}/program.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# MODE, the exit status run_program.cmake must end with (0 or not), the runs of the program.
foreach(_case "tracer-once;0;2" "tracer-always;1;2" "leak;1;1")
  list(GET _case 0 _mode)
  list(GET _case 1 _fails)
  list(GET _case 2 _runs)
  file(REMOVE "${WORK}/runs")
  set(ENV{MODE} "${_mode}")
  set(ENV{WORK_DIR} "${WORK}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DPROGRAM=${WORK}/program.sh -DRESULTS=${WORK}/results
                          -DNAMES=${WORK}/names.txt -P "${RUNNER}"
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rv)
  file(READ "${WORK}/runs" _ran)
  string(STRIP "${_ran}" _ran)
  if(_fails)
    set(_ok NOT _rv EQUAL 0)
  else()
    set(_ok _rv EQUAL 0)
  endif()
  if(NOT (${_ok}) OR NOT _ran EQUAL _runs)
    message(FATAL_ERROR "${_mode}: run_program ended with ${_rv} after ${_ran} runs of the program "
                        "(expected ${_runs} runs, failing: ${_fails}):\n${_out}")
  endif()
endforeach()
message("run_program: a LeakSanitizer failure is run again once; a leak is not")
