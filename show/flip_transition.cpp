#include "show/flip_transition.h"

#include "host/demo_system.h"
#include "show/quad.h"

namespace {

constexpr double turnRate = 90;   // degrees per second
constexpr double depthSpeed = 14; // units per second
constexpr float switchDepth = -14;
constexpr float finishDepth = 1;

void place(Picture picture, float depth, float angle) {
    glBindTexture(GL_TEXTURE_2D, picture.textureName);
    glTranslatef(0, 0, depth);
    glRotatef(angle, 0, 1, 0);
}

} // namespace

// The step is taken in double and kept as float; the phase tests read the float kept.
FlipMove moveFlip(FlipTransition& flip, double seconds) {
    FlipMove move{!flip.secondPhase, 0, false};
    flip.angle = static_cast<float>(flip.angle + seconds * turnRate);
    if (move.fromShown) {
        flip.depth = static_cast<float>(flip.depth - seconds * depthSpeed);
        move.fromDepth = flip.depth;
    }
    if (flip.depth < switchDepth)
        flip.secondPhase = true;
    if (flip.secondPhase)
        flip.depth = static_cast<float>(flip.depth + seconds * depthSpeed);
    move.finished = flip.secondPhase && flip.depth > finishDepth;
    return move;
}

bool flipTransition(FlipTransition& flip, Picture from, Picture to) {
    const FlipMove move = moveFlip(flip, demoSystem->frameSeconds);
    glPushMatrix();
    // The switching frame goes on from where the from-picture left the matrix, so depth ends the
    // frame where it began.
    if (move.fromShown)
        place(from, move.fromDepth, flip.angle);
    if (flip.secondPhase)
        place(to, flip.depth, flip.angle);
    // Seen from behind, the quad would show the to-picture mirrored: swap its sides back.
    drawQuad(2, 2, flip.secondPhase);
    glPopMatrix();
    if (move.finished)
        flip = FlipTransition{};
    return move.finished;
}
