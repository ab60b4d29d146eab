# One or two runs of a page through vantrel-web-run, checked. Variables (-D):
#   RUN        the vantrel-web-run binary     PAGE   the page folder
#   ARGS       its page options, ';'-separated (--frames, --touches, ...)
#   WORK       a folder of its own (emptied first): WORK/out, WORK/profile
#   SHOTS      screenshot names expected in WORK/out, each WIDTH x HEIGHT and varied (CHECK: host_png_check)
#   EXPECT_LOG texts the page log must hold, ';'-separated
#   AGAIN      optional: a second run on the same profile and port (into WORK/again) with these options
#   EXPECT_AGAIN texts the second run's page log must hold
#   REFUSE_AGAIN texts the second run's page log must not hold
#   TIMEOUT    seconds for each run (default 120)
file(REMOVE_RECURSE "${WORK}")
if(NOT TIMEOUT)
  set(TIMEOUT 120)
endif()

function(web_run out args result_port)
  execute_process(COMMAND ${RUN} ${PAGE} --out ${out} --data ${WORK}/profile --timeout ${TIMEOUT} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  message("${output}${errors}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vantrel-web-run exited with ${rc}")
  endif()
  string(REGEX MATCH "http://127\\.0\\.0\\.1:([0-9]+)/" url "${output}")
  set(${result_port} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(expect_log out texts)
  file(READ "${out}/page.log" log)
  foreach(text ${texts})
    string(FIND "${log}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the page never logged \"${text}\" (${out}/page.log)")
    endif()
  endforeach()
endfunction()

web_run(${WORK}/out "${ARGS}" port)
foreach(shot ${SHOTS})
  if(NOT EXISTS "${WORK}/out/${shot}")
    message(FATAL_ERROR "no ${WORK}/out/${shot}")
  endif()
  execute_process(COMMAND ${CHECK} ${WORK}/out/${shot} ${WIDTH} ${HEIGHT} --varied RESULT_VARIABLE crc)
  if(NOT crc EQUAL 0)
    message(FATAL_ERROR "screenshot check of ${shot} failed")
  endif()
endforeach()
expect_log(${WORK}/out "${EXPECT_LOG}")
if(AGAIN)
  web_run(${WORK}/again "${AGAIN};--port;${port}" ignored)
  expect_log(${WORK}/again "${EXPECT_AGAIN}")
  file(READ "${WORK}/again/page.log" again_log)
  foreach(text ${REFUSE_AGAIN})
    string(FIND "${again_log}" "${text}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the second run logged \"${text}\" (${WORK}/again/page.log)")
    endif()
  endforeach()
endif()
