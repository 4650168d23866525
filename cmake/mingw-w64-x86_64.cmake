# Cross-compiling for 64-bit Windows with Debian's mingw-w64, in its posix thread model: the
# win32 model has no std::thread or std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
include(${CMAKE_CURRENT_LIST_DIR}/no_host_flags.cmake)
# No time of the link in the program's header: the same source gives the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)

# Libraries and headers come from the cross sysroot and the dependencies cross-built beside the
# build; programs (the build's own tools) from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${PELVARO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the cross-built libraries' files alone, never this machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${PELVARO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELVARO_WINDOWS_DEPS)
