/*
 * Sets up a headless window and host in the GL state that the show's start-up leaves, with the
 * same blend function, the clear colour (1, 1, 1, 0), 2D texturing and a depth test. World points
 * are mapped to pixels through the current projection and viewport with an identity model-view,
 * and those pixels are read back. openShowView has to run before the readers, because pixelOf
 * takes its projection and viewport from it. The remaining helpers build exact-colour textures,
 * snapshot the model-view, and compare, print and reset the show's global flip and slide-in state.
 */
#include "tests/show/show_view.h"

#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "show/slide_in.h"
#include "show/timeline.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cmath>

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

bool openShowView(int width, int height) {
    if (openTestWindow(width, height).renderContext == nullptr)
        return false;
    demoSystem = new DemoSystem(width, height, 32, 16, 0, "view", "");
    // Loads the host's projection, which pixelOf reads back later to place points on screen.
    demoSystem->setupProjection();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(1, 1, 1, 0);
    // Clears depth as well as colour, so the first effect drawn with GL_LEQUAL is not hidden by
    // old depth values.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

Pixel pixelOf(float x, float y, float z) {
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double windowX, windowY, windowZ;
    // gluProject gives window coordinates whose rows count from the bottom, the same as
    // glReadPixels uses. Flooring picks the pixel that contains the point, for example 79.6
    // becomes column 79.
    gluProject(x, y, z, identity, projection, viewport, &windowX, &windowY, &windowZ);
    return {static_cast<int>(std::floor(windowX)), static_cast<int>(std::floor(windowY))};
}

Rgb seenAt(float x, float y, float z) {
    const Pixel at = pixelOf(x, y, z);
    unsigned char pixel[4];
    glReadPixels(at.x, at.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

// Only red, green and blue are checked, because the clear alpha is 0. An empty frame returns
// false, so having no frame never counts as white.
bool onlyWhite() {
    const std::vector<uint8_t> frame = headless::readFrame();
    for (size_t i = 0; i < frame.size(); i += 4)
        if (frame[i] != 255 || frame[i + 1] != 255 || frame[i + 2] != 255)
            return false;
    return !frame.empty();
}

// texels must hold width × height entries, since glTexImage2D reads four bytes for each texel from
// bytes. With nearest filtering for minification, a texture without mipmaps is complete and its
// colours are sampled exactly.
Picture texturePicture(int width, int height, const std::vector<Rgba>& texels) {
    std::vector<unsigned char> bytes;
    for (const Rgba& texel : texels)
        for (int sample : {texel.colour.red, texel.colour.green, texel.colour.blue, texel.alpha})
            bytes.push_back(static_cast<unsigned char>(sample));
    Picture picture{};
    glGenTextures(1, &picture.textureName);
    glBindTexture(GL_TEXTURE_2D, picture.textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bytes.data());
    picture.width = static_cast<uint32_t>(width);
    picture.height = static_cast<uint32_t>(height);
    picture.bitsPerPixel = 32;
    return picture;
}

std::vector<double> modelViewState() {
    // Holds the 16 matrix entries in GL's column order with the stack depth as the 17th, so a
    // single vector comparison covers both.
    std::vector<double> state(17);
    glGetDoublev(GL_MODELVIEW_MATRIX, state.data());
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    state[16] = depth;
    return state;
}

bool operator==(const FlipTransition& a, const FlipTransition& b) {
    // The floats are compared exactly, which fits the tests' checks against a value-initialized
    // FlipTransition.
    return a.secondPhase == b.secondPhase && a.angle == b.angle && a.depth == b.depth;
}

std::ostream& operator<<(std::ostream& out, const FlipTransition& flip) {
    return out << "{" << (flip.secondPhase ? "second" : "first") << ", angle " << flip.angle
               << ", depth " << flip.depth << "}";
}

void resetShowState() {
    flip1 = flip2 = flip3 = flip4 = FlipTransition{};
    slideInState = SlideInState{};
    transitionDone = false;
}
