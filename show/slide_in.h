// The slide-in: a picture that enters from the right and comes to rest just left of centre.
#pragma once

#include "pictures/picture.h"

struct SlideInState {
    float x = 5;          // the quad's centre, right of the view axis
    bool arrived = false; // set when x first goes below 0
};

// The one slide-in of the run. Once at rest it stays there: nothing starts it again.
extern SlideInState slideInState;

// Moves the slide-in on by a frame of this length, drawing nothing.
void moveSlideIn(double seconds);

// Advances the slide-in by the last frame's duration and draws the picture at its place.
void slideIn(Picture picture);
