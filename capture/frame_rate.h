// A frame rate as an exact fraction, and where each frame falls on the clock.
#pragma once

#include <cstdint>

// `frames` frames every `seconds` seconds: 60/1, or 60000/1001 for NTSC's 59.94.
struct FrameRate {
    int64_t frames;
    int64_t seconds;
};

// The time of frame n in nanoseconds, rounded down: computed from n alone, never by adding frame
// lengths, so that no error builds up over a long run.
int64_t frameNanoseconds(int64_t n, FrameRate rate);
