/*
 * Parses the size option and finds the folder that holds the show's data.
 */
#include "command_line/command_line.h"

namespace {

constexpr int smallestSide = 16;
constexpr int largestSide = 8192;

} // namespace

std::optional<FrameSize> parseSize(std::string_view text, std::string& error) {
    const size_t cross = text.find('x');
    // With no 'x', the whole text is read as the width and no height is read, so "640" fails.
    // "640x480x2" fails because "480x2" is not a whole number.
    const auto width = wholeNumber(text.substr(0, cross), smallestSide, largestSide);
    const auto height = cross == std::string_view::npos
                            ? std::nullopt
                            : wholeNumber(text.substr(cross + 1), smallestSide, largestSide);
    if (!width || !height) {
        error = "--size: '" + std::string(text) + "' is not WxH with sides from 16 to 8192";
        return std::nullopt;
    }
    return FrameSize{*width, *height};
}

std::filesystem::path showFolder() {
    std::error_code error;
    // A "gfx" folder in the current folder means the show is here. Otherwise the data installed
    // beside the running program, found through /proc/self/exe, is used when it has "gfx", and "."
    // is the fallback.
    if (std::filesystem::is_directory("gfx", error))
        return ".";
    const std::filesystem::path installed =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path() /
        PELVARO_INSTALLED_DATA;
    return !error && std::filesystem::is_directory(installed / "gfx", error) ? installed : ".";
}
