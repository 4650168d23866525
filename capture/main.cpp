// pelvaro-capture: the show made into a video, a storyboard or single frames, frame by frame on a
// virtual clock, the same on every run.
#include "capture/capture_run.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {

// The current folder when it holds a show, else the one installed beside this program.
std::filesystem::path showFolder() {
    std::error_code error;
    if (std::filesystem::is_directory("gfx", error))
        return ".";
    const std::filesystem::path installed =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() /
        PELVARO_INSTALLED_DATA;
    return !error && std::filesystem::is_directory(installed / "gfx", error) ? installed : ".";
}

} // namespace

int main(int argc, char** argv) {
    // The trace passed on to a reader that has gone is dropped; the capture goes on.
    std::signal(SIGPIPE, SIG_IGN);
    const CommandLine commandLine = parseCommandLine({argv + 1, argv + argc});
    if (commandLine.options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (commandLine.options.version) {
        std::puts("pelvaro-capture " PELVARO_VERSION);
        return 0;
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "pelvaro-capture: %s\n", commandLine.error.c_str());
        return 2;
    }
    CaptureOptions options = commandLine.options;
    if (options.data.empty())
        options.data = showFolder();
    return runCapture(options);
}
