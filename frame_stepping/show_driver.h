// The show played on the headless machine as the program plays it, frame by frame: after every
// buffer swap the virtual clock moves on to when the next frame is wanted, and what the show
// printed comes with the frame it was printed in. The tests and the capture drive it so.
#pragma once

#include "host/demo_system.h"
#include "show/timeline.h"

#include <cstdint>
#include <functional>
#include <string>

// When frame n of the show is drawn, in nanoseconds after the show's start; frame 0 is its first.
using Pacing = std::function<int64_t(int64_t frame)>;

struct DrivenFrame {
    int64_t number;
    int64_t showNanoseconds;
    // Whole lines printed since the frame before (start-up's, a bad picture's report), then the
    // frame's trace label: the labels carry no line break.
    std::string lines;
    std::string label;
};

struct ShowDrive {
    Pacing pacing;
    // Runs after each swap, before the clock moves on; false ends the run at the host's next turn.
    std::function<bool(const DrivenFrame&)> onFrame;
    // Whether what the show prints also goes on to standard output.
    bool passOutputOn = false;
};

// Runs an entry that builds and runs the host, the machine's clock at half a minute past its
// start, and gives the entry's result; what the show prints after the last frame is returned in
// `trailing` when given.
int driveShow(const ShowDrive& drive, const std::function<int()>& entry,
              std::string* trailing = nullptr);

// The host as the program's entry builds it, at another size and windowed or fullscreen, with no
// setup dialog; under driveShow its first frame is drawn at the drive's pacing(0). The program's
// own entry draws it when the show starts. The frame hook is the show's, or one that calls it.
int runHostAt(uint32_t width, uint32_t height, bool fullscreen, DemoCallback frameHook = showFrame);
