# Runs the game's page in Chromium (vantrel-web-run) and the headless host with the same options
# (clock, touches, scene, size, language) and compares their frames. Variables (-D):
#   RUN, HEADLESS, CHECK  vantrel-web-run, vantrel-headless, host_png_check
#   PAGE      the page folder                 PACKAGE  the headless host's package folder
#   WORK      a folder of its own (emptied first)
#   ARGS      options of the first run of both, ';'-separated
#   AGAIN     optional: options of a second run of both on the same saved data (the browser on the same
#             profile and address, the headless host on the same --data); also run by the headless
#             host on fresh data as the run "fresh"
#   COMPARE   entries RUN:FRAME:TOLERANCE:STRAYS[:X,Y,W,H]: the browser's frame FRAME of run RUN (first
#             or again) against the headless host's, each channel within TOLERANCE but for STRAYS
#             pixels, in the whole frame or the region
#   DIFFER    entries A:FRAME:B:FRAME:TOLERANCE:STRAYS[:X,Y,W,H], each of A and B one of web-first,
#             web-again, headless-first, headless-again, headless-fresh: those two frames must NOT match
#   TIMEOUT   seconds for each browser run (default 180)
file(REMOVE_RECURSE "${WORK}")
if(NOT TIMEOUT)
  set(TIMEOUT 180)
endif()

function(run_headless name args data)
  execute_process(COMMAND ${HEADLESS} ${args} --package ${PACKAGE} --data ${data} --out ${WORK}/headless-${name}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vantrel-headless (${name}) exited with ${rc}:\n${output}${errors}")
  endif()
endfunction()

function(run_web name args port result_port)
  set(port_args "")
  if(port)
    set(port_args --port ${port})
  endif()
  execute_process(COMMAND ${RUN} ${PAGE} ${args} ${port_args} --data ${WORK}/profile --timeout ${TIMEOUT}
      --out ${WORK}/web-${name}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message("${output}${errors}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vantrel-web-run (${name}) exited with ${rc}")
  endif()
  string(REGEX MATCH "http://127\\.0\\.0\\.1:([0-9]+)/" url "${output}")
  set(${result_port} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(shot_name frame result)
  string(LENGTH "${frame}" digits)
  set(name "${frame}")
  while(digits LESS 5)
    set(name "0${name}")
    math(EXPR digits "${digits} + 1")
  endwhile()
  set(${result} "frame-${name}.png" PARENT_SCOPE)
endfunction()

# compare(A_FILE B_FILE TOLERANCE STRAYS REGION RESULT): RESULT is 0 when they match.
function(compare a b tolerance strays region result)
  foreach(file "${a}" "${b}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "no ${file}")
    endif()
  endforeach()
  set(region_args "")
  if(region)
    set(region_args --region ${region})
  endif()
  execute_process(COMMAND ${CHECK} --same ${a} ${b} ${tolerance} ${strays} ${region_args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message("compare ${a} ${b} (${tolerance}, ${strays}${region_args}): ${rc} ${errors}")
  set(${result} ${rc} PARENT_SCOPE)
endfunction()

run_headless(first "${ARGS}" ${WORK}/headless-data)
run_web(first "${ARGS}" "" port)
if(AGAIN)
  run_headless(again "${AGAIN}" ${WORK}/headless-data)
  run_headless(fresh "${AGAIN}" ${WORK}/headless-fresh-data)
  run_web(again "${AGAIN}" ${port} ignored)
endif()

set(failures "")
foreach(entry ${COMPARE})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 run)
  list(GET parts 1 frame)
  list(GET parts 2 tolerance)
  list(GET parts 3 strays)
  set(region "")
  list(LENGTH parts count)
  if(count GREATER 4)
    list(GET parts 4 region)
  endif()
  shot_name(${frame} shot)
  compare(${WORK}/web-${run}/${shot} ${WORK}/headless-${run}/${shot} ${tolerance} ${strays} "${region}" rc)
  if(NOT rc EQUAL 0)
    list(APPEND failures "the browser's ${run} ${shot} differs from the headless host's")
  endif()
endforeach()
foreach(entry ${DIFFER})
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 a)
  list(GET parts 1 frame_a)
  list(GET parts 2 b)
  list(GET parts 3 frame_b)
  list(GET parts 4 tolerance)
  list(GET parts 5 strays)
  set(region "")
  list(LENGTH parts count)
  if(count GREATER 6)
    list(GET parts 6 region)
  endif()
  shot_name(${frame_a} shot_a)
  shot_name(${frame_b} shot_b)
  compare(${WORK}/${a}/${shot_a} ${WORK}/${b}/${shot_b} ${tolerance} ${strays} "${region}" rc)
  if(rc EQUAL 0)
    list(APPEND failures "${a} ${shot_a} and ${b} ${shot_b} should differ (region ${region}) but match")
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}\n(frames in ${WORK})")
endif()
