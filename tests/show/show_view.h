// A headless window drawn as the host and the show's start-up leave OpenGL: the host's
// projection and depth test, 2D texturing, blending by source alpha and the white clear colour.
// Pixels are read back where a point of the world lands on screen.
#pragma once

#include "pictures/picture.h"
#include "show/flip_transition.h"

#include <ostream>
#include <vector>

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

constexpr Rgb white{255, 255, 255};

struct Rgba {
    Rgb colour;
    int alpha = 255;
};

// Also makes the one host of that size, whose frameSeconds the effects read. Fails the calling
// test when no context can be had.
bool openShowView(int width, int height);

// Where the world point (x, y, z) is drawn, with the identity model-view: a pixel's column and
// row in the frame.
struct Pixel {
    int x;
    int y;
};
Pixel pixelOf(float x, float y, float z);
// The colour of that pixel.
Rgb seenAt(float x, float y, float z);
// Whether every pixel of the frame is the clear colour.
bool onlyWhite();

// A picture whose texture holds the texels, rows top first, sampled without filtering.
Picture texturePicture(int width, int height, const std::vector<Rgba>& texels);

// The model-view matrix and its stack depth, to see that an effect leaves both as it found them.
std::vector<double> modelViewState();

bool operator==(const FlipTransition& a, const FlipTransition& b);
std::ostream& operator<<(std::ostream& out, const FlipTransition& flip);

// The show's own state as at the program's start: fresh flips, the slide-in at its start, no
// transition done.
void resetShowState();
