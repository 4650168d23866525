# Draws the logo afresh and compares it with the file the program is built from.
execute_process(COMMAND ${MAKER} ${DRAWN} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pelvaro-make-logo failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT} ${DRAWN} RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${DRAWN} differs from ${KEPT}; if the change is meant, build the "
                        "pelvaro_logo target to keep the new logo")
endif()
