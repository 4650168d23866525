// Programs on the desktop backend under the sanitizer build, beside every_program.cpp: a crash
// must stay the signal it is (the display mode's watchdog relies on it). Stacks of allocations
// stay the fast kind: the slow unwinder deadlocks when llvmpipe's JIT registers its unwind
// tables, which it does while holding the unwinder's own lock.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:intercept_tls_get_addr=0";
}
