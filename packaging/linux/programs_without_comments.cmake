# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS): the compilers' names and versions in each
# staged program's .comment section taken out, as Debian's own packages have them (dh_strip).
file(GLOB_RECURSE staged LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(file IN LISTS staged)
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${CPACK_PELVARO_OBJCOPY} --remove-section=.comment ${file}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
