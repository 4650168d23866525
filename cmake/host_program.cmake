# A program for this machine, to run during a build that makes the programs for another (Windows):
# this machine's compiler builds it, with our platform names standing in for the SDK's.
# pelvaro_host_program(<program> SOURCES <files> [DEPENDS <headers>] [LIBRARIES <link flags>])
function(pelvaro_host_program program)
    cmake_parse_arguments(PARSE_ARGV 1 host "" "" "SOURCES;DEPENDS;LIBRARIES")
    find_program(PELVARO_HOST_CXX NAMES c++ g++ REQUIRED)
    list(TRANSFORM host_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    add_custom_command(
        OUTPUT ${program}
        COMMAND ${PELVARO_HOST_CXX} -std=c++20 -I${PROJECT_SOURCE_DIR} ${host_SOURCES}
                ${host_LIBRARIES} -o ${program}
        DEPENDS ${host_SOURCES} ${host_DEPENDS}
        COMMENT "Building ${program} for this machine")
endfunction()
