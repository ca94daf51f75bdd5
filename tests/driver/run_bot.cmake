# Runs the driver's bot on a fresh game folder: a scratch folder with the build's converted
# data, nothing else. Arguments: DRIVER, GAME (the build's game folder), WORK (the scratch
# folder), ARGS (the bot's arguments, a ;-list); optionally OVERLAY, a folder whose files are
# laid over the scratch folder after the data (a dungeon table changed for the test), and
# EXPECT, a regular expression the bot's output must match. The output is shown. The result
# goes to the file RESULT for the session's report entry to print: "PASSED", or "FAILED" with
# the reason and the bot's output. The script itself fails only when it cannot write it.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${GAME}/data" DESTINATION "${WORK}")
if(OVERLAY)
  # File by file over the data's own, whatever their times: file(COPY) passes over a file
  # whose time matches the one it would replace to the second, and the build writes a
  # dungeon's table and its changed copy within one second often enough.
  file(GLOB_RECURSE _overlay RELATIVE "${OVERLAY}" "${OVERLAY}/*")
  foreach(_file IN LISTS _overlay)
    get_filename_component(_folder "${WORK}/${_file}" DIRECTORY)
    file(MAKE_DIRECTORY "${_folder}")
    file(COPY_FILE "${OVERLAY}/${_file}" "${WORK}/${_file}")
  endforeach()
endif()
# The per-user store (the resume stamp's mirror) of its own, so that runs of other
# processes at the same time never overwrite this one's.
file(MAKE_DIRECTORY "${WORK}/config")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
file(REMOVE "${RESULT}")
execute_process(COMMAND "${DRIVER}" --game "${WORK}" ${ARGS} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE)
set(failure "")
if(NOT result EQUAL 0)
  set(failure "the bot failed (exit ${result})")
elseif(EXPECT AND NOT output MATCHES "${EXPECT}")
  set(failure "the bot's output does not show ${EXPECT}")
endif()
if(failure)
  # The folder stays for a look at what the bot left.
  file(WRITE "${RESULT}" "FAILED\n${failure}; its output:\n${output}\n${failure}\n")
  message("${failure}")
  return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${RESULT}" "PASSED\n")
