#include "show/flip_transition.h"

#include "host/demo_system.h"
#include "show/quad.h"

namespace {

constexpr double turnRate = 90;   // degrees per second
constexpr double depthSpeed = 14; // units per second
constexpr float switchDepth = -14;
constexpr float finishDepth = 1;

// The step is taken in double and kept as float; the phase tests read the float kept.
void step(FlipTransition& flip, Picture picture, double depthChange) {
    glBindTexture(GL_TEXTURE_2D, picture.textureName);
    flip.depth = static_cast<float>(flip.depth + depthChange);
    glTranslatef(0, 0, flip.depth);
    glRotatef(flip.angle, 0, 1, 0);
}

} // namespace

bool flipTransition(FlipTransition& flip, Picture from, Picture to) {
    const double seconds = demoSystem->frameSeconds;
    glPushMatrix();
    flip.angle = static_cast<float>(flip.angle + seconds * turnRate);
    if (!flip.secondPhase)
        step(flip, from, -seconds * depthSpeed);
    // The switching call goes on from where the first phase left the matrix, so depth ends the
    // call where it began.
    if (flip.depth < switchDepth)
        flip.secondPhase = true;
    if (flip.secondPhase)
        step(flip, to, seconds * depthSpeed);
    // Seen from behind, the quad would show the to-picture mirrored: swap its sides back.
    drawQuad(2, 2, flip.secondPhase);
    const bool finished = flip.secondPhase && flip.depth > finishDepth;
    glPopMatrix();
    if (finished)
        flip = FlipTransition{};
    return finished;
}
