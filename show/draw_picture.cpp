/*
 * Binds the picture's texture and draws it as a 5-by-4 quad pictureDistance away, restoring the
 * matrix afterwards.
 */
#include "show/draw_picture.h"

#include "platform/opengl.h"
#include "show/quad.h"

void drawPicture(Picture picture) {
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, picture.textureName);
    glTranslatef(0, 0, -pictureDistance);
    drawQuad(2.5f, 2, false);
    glPopMatrix();
}
