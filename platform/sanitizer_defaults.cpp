// Linked into every program of the sanitizer build. GCC 12's runtime takes a thread's dynamic TLS
// block that happens to start 16 bytes into a page for the layout of glibc 2.19, and reads the
// two words before it as the block's bounds; the leak check at exit then scans memory that is not
// there and dies ("Tracer caught signal 11"), in a run here and there as addresses fall. Mesa's
// threads meet it. Since glibc 2.25 those blocks are plain heap blocks, which the check finds
// without the interception. Weak, so that a program's own options take its place.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
