/*
 * Draws one textured quad centred on the origin. Mirroring only chooses which texture edge, s = 1
 * or s = 0, lands on the left, so both triangles keep the same winding.
 */
#include "show/quad.h"

#include "platform/opengl.h"

void drawQuad(float halfWidth, float halfHeight, bool mirrored) {
    const float left = mirrored ? 1.0f : 0.0f;
    const float right = 1.0f - left;
    glBegin(GL_QUADS);
    glTexCoord2f(left, 1);
    glVertex2f(-halfWidth, -halfHeight);
    glTexCoord2f(left, 0);
    glVertex2f(-halfWidth, halfHeight);
    glTexCoord2f(right, 0);
    glVertex2f(halfWidth, halfHeight);
    glTexCoord2f(right, 1);
    glVertex2f(halfWidth, -halfHeight);
    glEnd();
}
