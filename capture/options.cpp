#include "capture/options.h"

#include "command_line/command_line.h"

#include <charconv>
#include <optional>
#include <string_view>

const char usageText[] =
    "Usage: pelvaro-capture [options]\n"
    "Runs the show off screen on a virtual clock, frame by frame, however slow the machine.\n"
    "\n"
    "  --data DIR           the folder with gfx/ and soundtrack.mp3 (default: . when it has\n"
    "                       gfx/, else the installed show)\n"
    "  --size WxH           frame size (default: 1440x1080)\n"
    "  --fps RATE           frames per second, whole or a fraction such as 60000/1001\n"
    "                       (default: 60)\n"
    "  --out FILE.mp4       the whole show as H.264 video with its soundtrack in AAC\n"
    "                       (default, when nothing else is asked for: pelvaro.mp4). A frame\n"
    "                       that repeats the one before is not stored again: the one before\n"
    "                       stays on screen for it\n"
    "  --every-frame        store every frame, repeated or not, for a constant frame rate;\n"
    "                       the capture then takes several times as long\n"
    "  --storyboard FILE.png  a thumbnail at the middle of every window and step of the\n"
    "                       timeline and one every --every seconds, each with its time and label\n"
    "  --every SECONDS      (default: 10)\n"
    "  --at MS[,MS...] --frames DIR\n"
    "                       the video's frames on screen at these show times, in ascending\n"
    "                       order, written as DIR/frame-<ms>.png: each the same pixels as the\n"
    "                       video's at --size and --fps, inside the flips and the slide-in too\n"
    "  --version            the version\n"
    "  --help               this text\n"
    "\n"
    "The show's trace labels go to standard output, the message boxes it would have shown to\n"
    "standard error as 'caption: text', and a progress bar too when that is a terminal.\n"
    "Exit status: 0 done, 1 failed, 2 bad command line.\n";

namespace {

constexpr int64_t largestRateTerm = 1'000'000;

std::string setSize(std::string_view text, CaptureOptions& options) {
    std::string error;
    const std::optional<FrameSize> size = parseSize(text, error);
    if (size) {
        options.width = size->width;
        options.height = size->height;
    }
    return error;
}

std::string parseRate(std::string_view text, CaptureOptions& options) {
    const size_t slash = text.find('/');
    const auto frames = wholeNumber<int64_t>(text.substr(0, slash), 1, largestRateTerm);
    const auto seconds = slash == std::string_view::npos
                             ? std::optional<int64_t>(1)
                             : wholeNumber<int64_t>(text.substr(slash + 1), 1, largestRateTerm);
    // Below one frame a second the show's moving effects would stall on every frame.
    if (!frames || !seconds || *frames < *seconds || *frames > 240 * *seconds)
        return "--fps: '" + std::string(text) +
               "' is not a rate from 1 to 240, whole or a fraction such as 60000/1001";
    options.rate = {*frames, *seconds};
    return "";
}

std::string parseTimes(std::string_view text, CaptureOptions& options) {
    options.atMs.clear();
    while (true) {
        const size_t comma = text.find(',');
        const auto ms = wholeNumber<uint32_t>(text.substr(0, comma), 0, UINT32_MAX);
        if (!ms)
            return "--at: '" + std::string(text.substr(0, comma)) +
                   "' is not a time in whole milliseconds";
        if (!options.atMs.empty() && *ms <= options.atMs.back())
            return "--at: the times must ascend, and " + std::to_string(*ms) + " comes after " +
                   std::to_string(options.atMs.back());
        options.atMs.push_back(*ms);
        if (comma == std::string_view::npos)
            return "";
        text.remove_prefix(comma + 1);
    }
}

std::string parseEvery(std::string_view text, CaptureOptions& options) {
    const auto seconds = wholeNumber(text, 1, 3600);
    if (!seconds)
        return "--every: '" + std::string(text) + "' is not a whole number of seconds from 1";
    options.everySeconds = *seconds;
    return "";
}

bool knownOption(std::string_view name) {
    for (std::string_view known :
         {"--data", "--size", "--fps", "--out", "--storyboard", "--every", "--at", "--frames"})
        if (name == known)
            return true;
    return false;
}

std::string setOption(std::string_view name, std::string_view value, CaptureOptions& options) {
    if (name == "--data")
        options.data = value;
    else if (name == "--size")
        return setSize(value, options);
    else if (name == "--fps")
        return parseRate(value, options);
    else if (name == "--out")
        options.video = value;
    else if (name == "--storyboard")
        options.storyboard = value;
    else if (name == "--every")
        return parseEvery(value, options);
    else if (name == "--at")
        return parseTimes(value, options);
    else
        options.framesFolder = value;
    return "";
}

std::string checkCombination(const CaptureOptions& options) {
    if (options.atMs.empty() != options.framesFolder.empty())
        return "--at and --frames go together";
    if (!options.atMs.empty() && (!options.video.empty() || !options.storyboard.empty()))
        return "--at runs the show at its own times; make the video or storyboard in another run";
    return "";
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    // Help and the version answer whatever else the line holds; help is given first.
    for (const std::string& argument : arguments) {
        result.options.help |= argument == "--help" || argument == "-h";
        result.options.version |= argument == "--version";
    }
    if (result.options.help || result.options.version)
        return result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            result.error = "unexpected argument '" + arguments[i] + "' (see --help)";
            return result;
        }
        const size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::string_view value;
        if (name == "--every-frame") {
            if (equals != std::string_view::npos) {
                result.error = "--every-frame takes no value (see --help)";
                return result;
            }
            result.options.everyFrame = true;
            continue;
        }
        if (!knownOption(name)) {
            result.error = "unknown option '" + std::string(name) + "' (see --help)";
            return result;
        }
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            result.error = std::string(name) + " needs a value (see --help)";
            return result;
        }
        result.error = setOption(name, value, result.options);
        if (!result.error.empty())
            return result;
    }
    result.error = checkCombination(result.options);
    // With nothing asked for, the capture makes what most people want of it: the video.
    CaptureOptions& options = result.options;
    if (result.error.empty() && options.atMs.empty() && options.video.empty() &&
        options.storyboard.empty())
        options.video = "pelvaro.mp4";
    return result;
}
