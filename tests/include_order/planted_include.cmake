# Runs the include-order checker on the fixture tree, whose planted includes must each be named
# with file and line, and nothing else.
#   cmake -DCHECKER=... -DFIXTURE=... -DORDER=... -P planted_include.cmake
execute_process(COMMAND "${CHECKER}" "${FIXTURE}" "${ORDER}" RESULT_VARIABLE code OUTPUT_VARIABLE out)
message("${out}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "the checker exited with ${code} on the planted includes, expected 1")
endif()
set(expected
    "Classes/field/Planted.h:3: room field includes \"hud/GameTopLayer.h\" of room hud, above it in the order"
    "Classes/field/Sideways.h:3: room field includes \"arms/Weapon.h\" of room arms, beside it in the order"
    "Classes/menu/Host.h:3: game code includes the host header <SDL2/SDL.h>"
    "engine/base/Game.h:3: engine code includes \"record/GameData.h\", which is not an engine header"
    "engine/render/Planted.h:4: area render includes \"engine/scene/Director.h\" of area scene, above it in the order"
    "5 include(s) against the order")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the checker did not report: ${line}")
  endif()
endforeach()
