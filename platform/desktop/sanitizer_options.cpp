// Programs on the desktop backend under the sanitizer build: a crash must stay the signal it is
// (the display mode's watchdog relies on it), and the libraries under SDL and GTK keep a few
// allocations until the process ends, which are not ours. Their stacks stop at GLib's
// allocator, which keeps no frame pointers: that is where they are known.
// Stacks of allocations stay the fast kind: the slow unwinder deadlocks when llvmpipe's JIT
// registers its unwind tables, which it does while holding the unwinder's own lock. Dynamic TLS
// goes uninterpreted, as in every program of the build (platform/sanitizer_defaults.cpp).
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:intercept_tls_get_addr=0";
}

// The known leaks stay unlisted at exit: standard error holds only what the program says, and
// a leak of ours, which is listed with its stack.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libatk-bridge-2.0.so\n"
           "leak:libglib-2.0.so\n";
}
