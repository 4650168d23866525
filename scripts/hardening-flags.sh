# shellcheck shell=bash
# Sourced by release.sh: Debian's hardening flags for this machine's compiler, as the assignments
# of the array hardening, for `env "${hardening[@]}" COMMAND`. They are for the Linux release's
# configure alone: mingw-w64's and emscripten's linkers take none of them.
# Fortified functions, a strong stack protector, a read-only relocation table bound at start,
# position-independent programs; and the stack clash and control flow protection that Debian 12's
# dpkg-buildflags does not add yet.
build_flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
protection="-fstack-clash-protection -fcf-protection"
hardening=(
    "CFLAGS=$(build_flag CPPFLAGS) $(build_flag CFLAGS) $protection"
    "CXXFLAGS=$(build_flag CPPFLAGS) $(build_flag CXXFLAGS) $protection"
    "LDFLAGS=$(build_flag LDFLAGS)"
)
