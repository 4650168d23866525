// Linked into every program of the sanitizer build.
//
// Dynamic TLS goes uninterpreted. GCC 12's runtime takes a thread's dynamic TLS block that
// happens to start 16 bytes into a page for the layout of glibc 2.19, and reads the two words
// before it as the block's bounds; the leak check at exit then scans memory that is not there and
// dies ("Tracer caught signal 11"), in a run here and there as addresses fall. Mesa's threads meet
// it. Since glibc 2.25 those blocks are plain heap blocks, which the check finds without the
// interception. Weak, so that the desktop programs' options (desktop_programs.cpp) take its place.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// The known leaks stay unlisted at exit: standard error holds only what the program says, and a
// leak of ours, which is listed with its stack.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// Libraries that keep allocations until the process ends, which are not ours:
// - under SDL and GTK, D-Bus, the accessibility bridge and GLib; their stacks stop at GLib's
//   allocator, which keeps no frame pointers, so that is where they are known;
// - fontconfig, whose font lists and caches cairo's and Pango's text keeps;
// - libx264, whose frame threads, now and then on a busy machine, keep one frame's buffers past
//   the encoder's close (two blocks, 16 and 72 KB) although the encoder was drained to its end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libatk-bridge-2.0.so\nleak:libglib-2.0.so\n"
           "leak:libfontconfig.so\nleak:libx264.so\n";
}
