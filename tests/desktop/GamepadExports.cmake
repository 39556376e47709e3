# Checks that the gamepad library exports every function a host calls, by its plain C name,
# as a function defined in the library.
set(expected GamepadButtonDown GamepadButtonReleased GamepadButtonTriggered GamepadInit
    GamepadIsConnected GamepadSetRumble GamepadShutdown GamepadStickAngle GamepadStickDir
    GamepadStickDirTriggered GamepadStickLength GamepadStickNormXY GamepadStickXY
    GamepadTriggerDown GamepadTriggerLength GamepadTriggerReleased GamepadTriggerTriggered
    GamepadTriggerValue GamepadUpdate)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(missing "")
foreach(name IN LISTS expected)
  if(NOT symbols MATCHES "[0-9a-f]+ T ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not exported by ${LIBRARY}: ${missing}")
endif()
# nothing else of the program's own (C++ names) is exported
if(symbols MATCHES " T _Z[^\n]*")
  message(FATAL_ERROR "C++ symbols exported: ${CMAKE_MATCH_0}")
endif()
list(LENGTH expected count)
message(STATUS "${count} gamepad functions exported")
