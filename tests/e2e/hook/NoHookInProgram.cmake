# cmake -DPROGRAM=<varnolet> -DHOOKED=<varnolet-testhook> -P NoHookInProgram.cmake
# Fails when the program holds a trace of the end-to-end tests' hook: the variable it reads or its
# class's name. Both must be found in the test executable, or the search proves nothing.
set(markers VARNOLET_TEST_LOG CTestHook)
foreach(marker IN LISTS markers)
  file(STRINGS "${HOOKED}" hits REGEX "${marker}")
  if(NOT hits)
    message(FATAL_ERROR "\"${marker}\" is not found in ${HOOKED} either: the search proves nothing")
  endif()
  file(STRINGS "${PROGRAM}" hits REGEX "${marker}")
  if(hits)
    list(GET hits 0 first)
    message(FATAL_ERROR "${PROGRAM} holds the tests' hook: \"${first}\"")
  endif()
  message(STATUS "\"${marker}\": in the test executable, not in the program")
endforeach()
