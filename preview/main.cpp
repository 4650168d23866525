// pelvaro-preview: a maker's view of a show of their own, played from any time with the frames of
// its video, or its files checked before it is played.
#include "platform/desktop/control.h"
#include "preview/folder_sheet.h"
#include "preview/cues.h"
#include "preview/folder_check.h"
#include "preview/preview_window.h"
#include "show/schedule.h"
#include "command_line/command_line.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Printed by --help, followed by keysText and exitText.
const char usageText[] =
    "Usage: pelvaro-preview [--data DIR] [--at MS] [--paused] [--size WxH]\n"
    "       pelvaro-preview --check DIR [--sheet FILE.png]\n"
    "       pelvaro-preview --cues DIR\n"
    "Plays the show of a folder in a window, with its soundtrack, frame for frame as its video,\n"
    "from any time; a strip below the picture shows the show's steps and where it is.\n"
    "\n"
    "  --data DIR           the folder with gfx/ and soundtrack.mp3 (default: . when it has\n"
    "                       gfx/, else the installed show)\n"
    "  --at MS              the show time to start from, in milliseconds (default: 0)\n"
    "  --paused             starts paused\n"
    "  --size WxH           the picture's size (default: 640x480)\n"
    "  --check DIR          reads every file the show in DIR needs and prints one line for each\n"
    "                       picture slot and one for the soundtrack: OK and how the show frames\n"
    "                       it, or why the show cannot use it\n"
    "  --sheet FILE.png     with --check, also writes all 35 slots on one picture, each framed\n"
    "                       as the show frames it\n"
    "  --cues DIR           writes the show's steps for making its music into DIR: cues.txt\n"
    "                       (an Audacity label track), cues.mid (a marker at every step, on\n"
    "                       the soundtrack's tempo map) and cues.wav (a click at every step)\n"
    "  --version            the version\n"
    "  --help               this text\n"
    "\n"
    "Keys in the window:\n";

const char exitText[] =
    "\n"
    "Exit status: 0 when the window is closed, when --check finds every\n"
    "file usable, or when --cues has written its files; 1 when it does not, or\n"
    "a file cannot be written; 2 for a bad command line.\n";

// What parse found: the preview's options; the check, sheet and cues values, each empty when not
// given; and the first error.
struct CommandLine {
    PreviewOptions options;
    std::string check;
    std::string sheet;
    std::string cues;
    std::string error;
};

CommandLine parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Stops at the first error; a repeated option keeps its last value.
    for (size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--paused") {
            line.options.paused = true;
            continue;
        }
        // Every option but --paused takes the next argument as its value, even one starting with
        // --.
        if (name != "--data" && name != "--at" && name != "--size" && name != "--check" &&
            name != "--sheet" && name != "--cues") {
            line.error = "unknown option '" + name + "'";
            break;
        }
        if (i + 1 == arguments.size()) {
            line.error = name + " needs a value";
            break;
        }
        const std::string& value = arguments[++i];
        if (name == "--data") {
            line.options.data = value;
        } else if (name == "--at") {
            // Only whole numbers from 0 to the show's end are accepted. On failure atMs is set to
            // 0, and the error ends the loop.
            const auto ms = wholeNumber<int64_t>(value, 0, showEndMs);
            if (!ms)
                line.error = "--at: '" + value + "' is not a show time from 0 to " +
                             std::to_string(showEndMs) + " ms";
            line.options.atMs = ms.value_or(0);
        } else if (name == "--size") {
            // parseSize writes its own error, and the size is kept only when it returns one.
            if (const auto size = parseSize(value, line.error)) {
                line.options.width = size->width;
                line.options.height = size->height;
            }
        } else if (name == "--cues") {
            line.cues = value;
        } else {
            (name == "--check" ? line.check : line.sheet) = value;
        }
    }
    // Combinations are checked after all arguments, so the order of options does not matter.
    if (line.error.empty() && !line.sheet.empty() && line.check.empty())
        line.error = "--sheet goes with --check";
    if (line.error.empty() && !line.cues.empty() && !line.check.empty())
        line.error = "--cues and --check are two runs";
    return line;
}

int check(const CommandLine& line) {
    // Every line is printed before the sheet is written. A sheet that cannot be written gives 1
    // even when all files are usable.
    const FolderCheck check = checkFolder(line.check);
    for (const std::string& text : check.lines)
        std::puts(text.c_str());
    std::string error;
    if (!line.sheet.empty() && !writeFolderSheet(line.check, line.sheet, error)) {
        std::fprintf(stderr, "pelvaro-preview: %s\n", error.c_str());
        return 1;
    }
    return check.usable ? 0 : 1;
}

int cues(const CommandLine& line) {
    std::string error;
    if (!writeCues(line.cues, error)) {
        std::fprintf(stderr, "pelvaro-preview: %s\n", error.c_str());
        return 1;
    }
    // The written paths, as DIR joined with each name.
    for (const char* name : {"cues.txt", "cues.mid", "cues.wav"})
        std::printf("%s\n", (fs::path(line.cues) / name).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // --help and --version are looked for before parsing, so they win wherever they stand, even
    // beside an unknown option.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::printf("%s%s%s", usageText, keysText, exitText);
            return 0;
        }
        if (argument == "--version") {
            std::puts("pelvaro-preview " PELVARO_VERSION);
            return 0;
        }
    }
    CommandLine line = parse(arguments);
    if (!line.error.empty()) {
        std::fprintf(stderr, "pelvaro-preview: %s (see --help)\n", line.error.c_str());
        return 2;
    }
    // --check and --cues run from the starting folder, before stdout is silenced and before any
    // change of folder; parse allows only one of them.
    if (!line.check.empty())
        return check(line);
    if (!line.cues.empty())
        return cues(line);
    PreviewOptions& options = line.options;
    // Without --data, showFolder chooses the folder.
    if (options.data.empty())
        options.data = showFolder();
    std::error_code error;
    // The starting folder is kept before moving into the show's folder, where gfx and
    // soundtrack.mp3 are found by relative paths.
    options.savedFolder = fs::current_path();
    fs::current_path(options.data, error);
    if (error) {
        std::fprintf(stderr, "pelvaro-preview: cannot enter %s: %s\n", options.data.c_str(),
                     error.message().c_str());
        return 1;
    }
    options.holdClock = desktop::holdMilliseconds;
    // Message boxes are drawn over the picture by nameBoxOverPicture instead; only their text is
    // passed on.
    desktop::takeMessageBoxes(
        [](const char* text, const char*, UINT) { return nameBoxOverPicture(text); });
    // The show names its step on standard output at every frame, hundreds a second here; the
    // strip shows the step instead.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::fputs("pelvaro-preview: the show's trace goes on standard output\n", stderr);
    return runPreview(options);
}
