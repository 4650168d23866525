// The flips and the slide-in move with each frame drawn, not only with time, so a frame far into
// the show is the video's only after every frame before it has moved them. These frames are
// replayed here without drawing, from the schedule the timeline keeps.
#pragma once

#include "frame_stepping/frame_clock.h"

#include <cstdint>

// Puts the effects where frames 0 to n - 1 at this rate leave them, from the show's start.
void replayFramesBefore(int64_t n, FrameRate rate);

// Draws frame n at this rate as the capture's video has it, with the clock the show reads already
// at that frame's time: the frames before it replayed, then the show's own frame.
void drawFrameAsTheVideo(int64_t n, FrameRate rate, const char* title);
