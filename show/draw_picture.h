// A picture shown plain, filling the view.
#pragma once

#include "pictures/picture.h"

// Where the plain picture and the slide-in lie in front of the eye.
constexpr float pictureDistance = 4;

// Draws the picture 5 units wide and 4 high at the picture distance.
void drawPicture(Picture picture);
