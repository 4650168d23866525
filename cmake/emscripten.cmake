# Building the page with Debian's emscripten, the libraries it links (libpng, zlib) cross-built
# beside the build from Debian's own sources.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/no_host_flags.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${PELVARO_WEB_DEPS})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELVARO_WEB_DEPS)
