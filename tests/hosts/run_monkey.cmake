# Runs the headless host over a seeded monkey script (tools/monkey), optionally from a given store file,
# and fails on a non-zero exit (a sanitizer report in the sanitizer build) or a missing frame count.
# Variables (-D):
#   HOST     the headless binary      MONKEY   tools/monkey       SEED, FRAMES  the script's seed and length
#   DATA     writable folder (emptied first)  STORE  optional settings.xml to start from
#   ARGS     further host arguments, ';'-separated
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
if(STORE)
  file(COPY_FILE "${STORE}" "${DATA}/settings.xml")
endif()
execute_process(COMMAND ${MONKEY} ${SEED} ${FRAMES} OUTPUT_FILE "${DATA}/monkey.txt" RESULT_VARIABLE mrc)
if(NOT mrc EQUAL 0)
  message(FATAL_ERROR "tools/monkey failed")
endif()
execute_process(COMMAND ${HOST} ${ARGS} --touches "${DATA}/monkey.txt" --frames ${FRAMES} --data "${DATA}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "host exited with ${rc}:\n${err}")
endif()
if(err MATCHES "runtime error:|Sanitizer|function:[^\n]* line:[0-9]")
  message(FATAL_ERROR "a report:\n${err}")
endif()
if(NOT out MATCHES "frames? run")
  message(FATAL_ERROR "the host did not say how many frames it ran:\n${out}")
endif()
if(STORE AND NOT err MATCHES "GameData: saved level 5000 is out of range 1..99; using 99")
  message(FATAL_ERROR "the tampered level was not clamped")
endif()
message("${out}")
