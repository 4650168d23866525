#include "show/slide_in.h"

#include "host/demo_system.h"
#include "show/draw_picture.h"
#include "show/quad.h"

namespace {

constexpr double speed = 3; // units per second, towards -x

} // namespace

SlideInState slideInState;

void moveSlideIn(double seconds) {
    if (slideInState.arrived)
        return;
    slideInState.x = static_cast<float>(slideInState.x - seconds * speed);
    // The first place below 0 is where it rests; it is not pulled back to 0.
    if (slideInState.x < 0)
        slideInState.arrived = true;
}

void slideIn(Picture picture) {
    moveSlideIn(demoSystem->frameSeconds);
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, picture.textureName);
    glTranslatef(slideInState.x, 0, -pictureDistance);
    drawQuad(2, 2, false);
    glPopMatrix();
}
