// The capture under the sanitizer build. Now and then, on a busy machine, libx264's frame threads
// keep one frame's buffers past the encoder's close (two blocks, 16 and 72 KB, allocated by
// x264_malloc) although the encoder was drained to its end: the library's leak, not ours. The
// list of suppressions used stays unprinted, so that standard error holds only the capture's own.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx264.so\n";
}
