// Most of the show's frames draw exactly what the frame before them drew. The capture keeps the
// show's OpenGL calls of each frame back until its swap, and when they, and the state they start
// from, are those of the frame before, it drops them: the picture is the one already drawn.
// The link options of the capture library route the show's OpenGL calls through here.
#pragma once

// Whether the frame just swapped repeats the frame before it, and so was not drawn again.
bool frameRepeatsTheOneBefore();

// With false, every frame is drawn, as the show draws it.
void skipRepeatedFrames(bool skip);
