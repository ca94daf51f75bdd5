# Runs the driver's bot on a fresh game folder: a scratch folder with the build's converted
# data, nothing else. Arguments: DRIVER, GAME (the build's game folder), WORK (the scratch
# folder), ARGS (the bot's arguments, a ;-list); optionally OVERLAY, a folder whose files are
# laid over the scratch folder after the data (a dungeon table changed for the test), and
# EXPECT, a regular expression the bot's output must match. The output is shown; the exit
# code of the driver is the test's result.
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
execute_process(COMMAND "${DRIVER}" --game "${WORK}" ${ARGS} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the bot failed (exit ${result})")
endif()
if(EXPECT AND NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "the bot's output does not show ${EXPECT}")
endif()
file(REMOVE_RECURSE "${WORK}")
