// The preview's window: the show of a folder played on the desktop at the frames of its 60-frame
// video, from any time, with the strip below it and the maker's keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

struct PreviewOptions {
    std::filesystem::path data;
    int64_t atMs = 0;
    bool paused = false;
    int width = 640;
    int height = 480;
    std::filesystem::path savedFolder = "."; // where S writes the frame on screen
    // Holds the millisecond clock the show reads at a reading while a frame is drawn, and lets
    // it go with nullopt; none where the clock stands still during a frame anyway.
    std::function<void(std::optional<uint32_t>)> holdClock;
};

// Runs the preview until Escape or the window's close; the host's exit code.
int runPreview(const PreviewOptions& options);

// A box the show raises, all of them about its music, named over the picture instead, at the
// start too, so that nothing holds the preview: the answer is OK, as a viewer's would be.
int nameBoxOverPicture(const char* text);

extern const char keysText[];
