# Installs the build into a prefix of its own and uses it from elsewhere, as a user would: the
# capture run with no --data in an empty folder finds the installed show, the preview finds every
# file of the installed show usable, and the pelvaro command reaches the program (which, with no
# display, says so and ends with 1).
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/empty)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${FOLDER}/prefix
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/pelvaro bin/pelvaro-capture bin/pelvaro-preview libexec/pelvaro/pelvaro share/pelvaro/soundtrack.mp3
             share/pelvaro/gfx/pic34.png share/applications/pelvaro.desktop
             share/metainfo/pelvaro.metainfo.xml
             share/icons/hicolor/256x256/apps/pelvaro.png share/man/man6/pelvaro.6.gz
             share/man/man1/pelvaro-capture.1.gz share/man/man1/pelvaro-preview.1.gz
             share/doc/pelvaro/copyright)
    if(NOT EXISTS ${FOLDER}/prefix/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

execute_process(COMMAND ${FOLDER}/prefix/bin/pelvaro-capture --at 1288 --frames frames
                WORKING_DIRECTORY ${FOLDER}/empty OUTPUT_QUIET ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${FOLDER}/empty/frames/frame-1288.png)
    message(FATAL_ERROR "the installed capture did not find the installed show: ${errors}")
endif()

execute_process(COMMAND ${FOLDER}/prefix/bin/pelvaro-preview --check ${FOLDER}/prefix/share/pelvaro
                OUTPUT_VARIABLE lines ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR lines MATCHES "\n[^\n]*: [^O]")
    message(FATAL_ERROR "the installed preview found a fault in the installed show: ${lines}${errors}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${FOLDER}/prefix/bin/pelvaro
                WORKING_DIRECTORY / ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT errors MATCHES "^pelvaro: no display")
    message(FATAL_ERROR "the pelvaro command did not reach the program: ${status} ${errors}")
endif()
file(REMOVE_RECURSE ${FOLDER})
