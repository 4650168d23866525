// What the preview draws beside the show: the strip below the picture with the schedule, the
// playhead and the state, and text over the picture (the keys, a file's fault).
#pragma once

#include "preview/playhead.h"

#include <string>

inline constexpr int stripHeight = 56;

// The show time a click at x on a strip of this width asks for.
double stripTimeAt(int x, int width);

// Draws the strip across the bottom of a window `width` wide.
void drawStrip(const Playhead& playhead, int width);

// Draws lines of text on a dark box over the top or the bottom of the picture, which lies above
// the strip in a window `width` wide and `height` + stripHeight high.
void drawOverText(const std::string& text, int width, int height, bool top);
