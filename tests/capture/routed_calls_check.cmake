# The capture keeps the show's OpenGL calls back until each frame's end, so every OpenGL or GLU
# function the show's libraries call must be one it routes, or one that no call kept back reads:
# any other would run ahead of the calls kept back and change the picture.
# Given: NM, LIBRARIES, ROUTED and UNROUTED, each list separated by '|'.
foreach(list LIBRARIES ROUTED UNROUTED)
    string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
execute_process(COMMAND ${NM} -u ${LIBRARIES} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm failed on ${LIBRARIES}")
endif()
string(REGEX MATCHALL " U glu?[A-Z][A-Za-z0-9]*" calls "${listing}")
list(TRANSFORM calls REPLACE " U " "")
list(REMOVE_DUPLICATES calls)
if(NOT calls)
    message(FATAL_ERROR "no OpenGL call found in ${LIBRARIES}")
endif()
set(stray ${calls})
list(REMOVE_ITEM stray ${ROUTED} ${UNROUTED})
if(stray)
    message(FATAL_ERROR "the show calls ${stray}, which the capture does not route")
endif()
list(LENGTH calls count)
message(STATUS "${count} OpenGL and GLU functions called, each routed or harmless")
