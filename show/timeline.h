// The timeline: the whole 132-second show as one chain of clock tests, decided afresh each frame.
#pragma once

#include "show/flip_transition.h"

// Instance n serves transition n and no other.
extern FlipTransition flip1, flip2, flip3, flip4;

// Set once a transition's flip has finished, so the rest of its window stays white; every
// frame of scenes 1 to 4 clears it again.
extern bool transitionDone;

// The host's frame hook: draws the frame the show time asks for and prints its label; once the
// show is over it posts the quit message instead.
void showFrame(const char* title);
