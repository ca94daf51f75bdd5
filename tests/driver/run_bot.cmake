# Runs the driver's bot on a fresh game folder: a scratch folder with the build's converted
# data, nothing else. Arguments: DRIVER, GAME (the build's game folder), WORK (the scratch
# folder), ARGS (the bot's arguments, a ;-list). The output is shown; the exit code of the
# driver is the test's result.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${GAME}/data" DESTINATION "${WORK}")
# The per-user store (the resume stamp's mirror) of its own, so that runs of other
# processes at the same time never overwrite this one's.
file(MAKE_DIRECTORY "${WORK}/config")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
execute_process(COMMAND "${DRIVER}" --game "${WORK}" ${ARGS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the bot failed (exit ${result})")
endif()
file(REMOVE_RECURSE "${WORK}")
