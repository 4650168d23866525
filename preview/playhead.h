// Where the preview is in the show and how it moves: the show time on screen, paused or playing,
// looping a step, at a speed; and what each of the preview's keys does to it.
#pragma once

#include "platform/win32.h"

#include <cstdint>

struct Playhead {
    double showMs = 0;
    bool paused = false;
    int loopStep = -1; // the schedule's step that plays over and over, or -1
    double speed = 1;
};

// The index in the schedule of the step on screen at a show time.
int stepAt(int64_t showMs);

// The first whole millisecond at which a 60-frame video shows the step: its first frame past the
// step's start.
int64_t stepShownFromMs(int step);

// Moves the playhead on by this much wall time. Playing stops at the show's end; a looped step
// starts again where it ends.
void advance(Playhead& playhead, double wallMs);

// Puts the playhead at a show time, kept within the show.
void seek(Playhead& playhead, double showMs);

// The frame of the 60-frame video the playhead shows.
int64_t frameOnScreen(const Playhead& playhead);

// Applies one of the preview's keys; false for a key it does not know. Shift widens the arrows'
// steps.
bool pressKey(Playhead& playhead, WPARAM key, bool shift);
