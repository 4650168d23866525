# Read by the toolchains that build for another machine (Windows, the web): the host's CFLAGS,
# CXXFLAGS, CPPFLAGS and LDFLAGS, as a packager's shell or Debian's hardening sets them, are for
# this machine's compiler, and CMake would give them to the other one too.
foreach(flags CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    unset(ENV{${flags}})
endforeach()
