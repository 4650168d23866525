// The picture generator under the sanitizer build: fontconfig keeps its font lists until the
// process ends, which is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
