// The capture's command line.
#pragma once

#include "frame_stepping/frame_clock.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct CaptureOptions {
    std::filesystem::path data; // empty: the current folder's show, else the installed one
    int width = 1440;           // the show is composed for 4:3
    int height = 1080;
    FrameRate rate{60, 1};
    std::filesystem::path video;      // empty: no video; with nothing else to make, pelvaro.mp4
    std::filesystem::path storyboard; // empty: no storyboard
    int everySeconds = 10;
    std::vector<uint32_t> atMs; // ascending
    std::filesystem::path framesFolder;
    bool everyFrame = false; // also the frames that repeat the one before
    bool help = false;
    bool version = false;
};

// The options, or the one line that says what is wrong with the command line.
struct CommandLine {
    CaptureOptions options;
    std::string error;
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char usageText[];
