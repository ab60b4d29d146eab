# Records a scripted session in the window host (--record) and replays the recording in the headless
# host: every K-th screenshot of the replay must show what the window showed. Variables (-D):
#   WINDOW, HEADLESS  the two host binaries   WRAPPER  command to run the window under (xvfb-run)
#   SCRIPT   the scripted input              ARGS     arguments for both hosts, ';'-separated
#   FRAMES, EVERY  frames to run, screenshot interval   WORK  scratch folder (emptied first)
#   CHECK    the host_png_check binary
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
separate_arguments(wrapper_list UNIX_COMMAND "${WRAPPER}")
execute_process(COMMAND ${wrapper_list} ${WINDOW} ${ARGS} --touches ${SCRIPT} --record ${WORK}/session.txt
    --frames ${FRAMES} --shot-every ${EVERY} --out ${WORK}/window --data ${WORK}/window-data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the window host exited with ${rc}:\n${err}")
endif()
file(STRINGS ${WORK}/session.txt steps REGEX "^[0-9]+ dt ")
list(LENGTH steps recorded)
if(NOT recorded EQUAL FRAMES)
  message(FATAL_ERROR "the recording holds ${recorded} time steps, expected ${FRAMES}")
endif()
execute_process(COMMAND ${HEADLESS} ${ARGS} --touches ${WORK}/session.txt --shot-every ${EVERY} --out ${WORK}/replay
    --data ${WORK}/replay-data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay exited with ${rc}:\n${err}")
endif()
if(NOT out MATCHES "${FRAMES} frames run")
  message(FATAL_ERROR "the replay did not run the ${FRAMES} recorded frames:\n${out}")
endif()
set(compared 0)
foreach(frame RANGE ${EVERY} ${FRAMES} ${EVERY})
  string(LENGTH "${frame}" digits)
  math(EXPR pad "5 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(name frame-${zeros}${frame}.png)
  # Two steps of colour apart at most: the window's framebuffer rounds blended colours its own way; and a
  # few stray edge pixels (a replay that went its own way differs in thousands).
  execute_process(COMMAND ${CHECK} --same ${WORK}/window/${name} ${WORK}/replay/${name} 2 32
    RESULT_VARIABLE same ERROR_VARIABLE why)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "frame ${frame} of the replay is not what the window showed: ${why}")
  endif()
  math(EXPR compared "${compared} + 1")
endforeach()
message("${compared} frames of the replay match the window")
