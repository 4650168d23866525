// The flip: one picture turns away and recedes, and another comes back on its reverse side.
#pragma once

#include "pictures/picture.h"

struct FlipTransition {
    bool secondPhase = false; // true once the to-picture is shown
    float angle = 0;          // degrees about the vertical axis
    float depth = 0;          // translation along z
};

// Advances the flip by the last frame's duration and draws it. True on the one call in which
// the flip finishes; that call also returns the flip to its initial state.
bool flipTransition(FlipTransition& flip, Picture from, Picture to);
