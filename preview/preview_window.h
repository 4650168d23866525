// The preview's window: the show of a folder played on the desktop at the frames of its 60-frame
// video, from any time, with the strip below it and the maker's keys.
#pragma once

#include <cstdint>
#include <filesystem>

struct PreviewOptions {
    std::filesystem::path data;
    int64_t atMs = 0;
    bool paused = false;
    int width = 640;
    int height = 480;
    std::filesystem::path savedFolder = "."; // where S writes the frame on screen
};

// Runs the preview until Escape or the window's close; the host's exit code.
int runPreview(const PreviewOptions& options);

extern const char keysText[];
