# Writes the program's resources as a resource script and checks what the Windows build takes
# from it: the dialog with every control of the template, and the logo, as a BMP file, byte for
# byte the one kept in resources/. Where the resource compiler is at hand, it must take the script.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${WRITER} ${FOLDER}/pelvaro.rc RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the writer failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${KEPT} ${FOLDER}/bitmap103.bmp
                RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "bitmap103.bmp differs from ${KEPT}")
endif()
file(STRINGS ${FOLDER}/pelvaro.rc dialog REGEX "^101 DIALOGEX 0, 0, 261, 182$")
file(STRINGS ${FOLDER}/pelvaro.rc controls REGEX "^    CONTROL ")
file(STRINGS ${FOLDER}/pelvaro.rc bitmap REGEX "^103 BITMAP \"bitmap103.bmp\"$")
list(LENGTH controls count)
if(NOT dialog OR NOT bitmap OR NOT count EQUAL 14)
    message(FATAL_ERROR "the script lacks the dialog, its 14 controls or the bitmap")
endif()
if(WINDRES)
    execute_process(COMMAND ${WINDRES} pelvaro.rc -O coff -o pelvaro.o WORKING_DIRECTORY ${FOLDER}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "windres refused the script")
    endif()
endif()
