# Copies the show's data from FROM into the page's folder TO, as far as FROM has it: a page without
# some of it still runs and says which file is missing.
foreach(name gfx soundtrack.mp3)
    if(EXISTS ${FROM}/${name})
        file(COPY ${FROM}/${name} DESTINATION ${TO})
    endif()
endforeach()
if(NOT EXISTS ${FROM}/gfx OR NOT EXISTS ${FROM}/soundtrack.mp3)
    message(STATUS "The show's data is not all in ${FROM}: the page has what there is")
endif()
