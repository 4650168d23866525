// The flip: one picture turns away and recedes, and another comes back on its reverse side.
#pragma once

#include "pictures/picture.h"

struct FlipTransition {
    bool secondPhase = false; // true once the to-picture is shown
    float angle = 0;          // degrees about the vertical axis
    float depth = 0;          // translation along z
};

// What one frame's move of a flip leaves for its drawing.
struct FlipMove {
    bool fromShown;  // the from-picture is placed this frame
    float fromDepth; // where the from-picture is placed
    bool finished;   // the flip is over
};

// Moves the flip on by a frame of this length, drawing nothing and leaving a finished flip as it
// ended.
FlipMove moveFlip(FlipTransition& flip, double seconds);

// Advances the flip by the last frame's duration and draws it. True on the one call in which
// the flip finishes; that call also returns the flip to its initial state.
bool flipTransition(FlipTransition& flip, Picture from, Picture to);
