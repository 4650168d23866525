// The show's frames on a steady clock, as the capture's video has them: where each falls, which is
// on screen at a given time, and how long the host measures each to have taken.
#pragma once

#include <cstdint>

// `frames` frames every `seconds` seconds: 60/1, or 60000/1001 for NTSC's 59.94.
struct FrameRate {
    int64_t frames;
    int64_t seconds;
};

inline constexpr FrameRate sixtyPerSecond{60, 1};

inline constexpr int64_t nanosecondsPerMs = 1'000'000;

// The time of frame n in nanoseconds, rounded down: computed from n alone, never by adding frame
// lengths, so that no error builds up over a long run.
int64_t frameNanoseconds(int64_t n, FrameRate rate);

// The frame on screen at a time: the last one drawn at or before it.
int64_t frameAt(int64_t nanoseconds, FrameRate rate);

// The frame time the host measures for frame n on a 10 MHz performance counter (the headless
// machine's, as Windows' commonly is). The first frame comes more than a second after the
// counter's origin, which the host takes for a stall, as it does any frame longer than a second.
double measuredFrameSeconds(int64_t n, FrameRate rate);
