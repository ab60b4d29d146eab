# Every header of an area of engine/ is either included by engine/engine.h or named here as one it leaves
# out on purpose (back ends' own headers and test aids), never both and never neither.
# Variables (-D): ENGINE  the engine/ folder.
set(left_out
  audio/RecordingAudioBackend.h
  render/GlDraw.h render/GlFramebuffer.h render/GlRenderTargets.h render/GlRenderer.h render/Matrix4.h
  testing/Harness.h
  text/FontBackend.h text/GlyphAtlas.h)
file(GLOB headers RELATIVE "${ENGINE}" "${ENGINE}/*/*.h")
file(STRINGS "${ENGINE}/engine.h" includes REGEX "^#include \"engine/")
set(included)
foreach(line ${includes})
  string(REGEX REPLACE "^#include \"engine/([^\"]+)\".*" "\\1" header "${line}")
  list(APPEND included "${header}")
endforeach()
set(faults)
foreach(header ${headers})
  list(FIND included "${header}" in_umbrella)
  list(FIND left_out "${header}" in_left_out)
  if(in_umbrella LESS 0 AND in_left_out LESS 0)
    list(APPEND faults "engine/${header} is neither in engine/engine.h nor left out by name")
  elseif(in_umbrella GREATER_EQUAL 0 AND in_left_out GREATER_EQUAL 0)
    list(APPEND faults "engine/${header} is in engine/engine.h and left out by name")
  endif()
endforeach()
foreach(header ${included} ${left_out})
  if(NOT EXISTS "${ENGINE}/${header}")
    list(APPEND faults "engine/${header} is named but does not exist")
  endif()
endforeach()
list(LENGTH headers total)
list(LENGTH included count)
if(faults)
  string(REPLACE ";" "\n" faults "${faults}")
  message(FATAL_ERROR "${faults}")
endif()
message("engine/engine.h includes ${count} of the ${total} headers of engine/'s areas")
