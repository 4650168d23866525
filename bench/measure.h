// What the show's bench entry and the reference programs measure, the same way on both sides:
// the moment each frame has been handed to the display, and what that makes of the run.
#pragma once

#include <string>

struct BenchOptions {
    int width = 640;
    int height = 480;
    bool fullscreen = false;
    // Ask the screen mode with a setup dialog first, as the program does; someone answers it.
    bool setupDialog = false;
    // After the first frame: end the process at once; or count frames over a window of time;
    // or keep every frame's time until the run ends by itself.
    enum { firstFrame, frameRate, frameTimes } mode = firstFrame;
    double skipSeconds = 1; // frames left uncounted while caches and the X server settle
    double countSeconds = 3;
    std::string timesFile;
};

// False, with a line on standard error, when the arguments are not understood.
bool parseBenchOptions(int argc, char** argv, BenchOptions& options);

// Marks the show's time zero.
void showStarted();
// Called right after each buffer swap. Ends the process once the mode has what it needs.
void frameShown(const BenchOptions& options);
// Writes "show seconds, frame milliseconds" for every frame after the first; false on failure.
bool writeFrameTimes(const std::string& file);
