// pelvaro-capture: the show made into a video, a storyboard or single frames, frame by frame on a
// virtual clock, the same on every run.
#include "capture/capture_run.h"
#include "command_line/command_line.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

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
