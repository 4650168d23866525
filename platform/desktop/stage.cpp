// Draws go to an off-screen framebuffer of a colour and a depth renderbuffer at the stage's own
// size, and present copies it, scaled and centred, onto the window's default framebuffer. The
// order is: make with the context current, bind, let the program draw, then present before the
// swap. Present ends by binding the stage again, so the next frame's draws land on it without
// another call.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/desktop/stage.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace desktop {

std::unique_ptr<Stage> Stage::make(int width, int height, int depthBits) {
    std::unique_ptr<Stage> stage(new Stage);
    stage->width = width;
    stage->height = height;
    GLuint buffers[2];
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    // More than 16 requested bits gives a 24-bit depth buffer; 16, or anything less, gives 16
    // bits.
    glRenderbufferStorage(GL_RENDERBUFFER,
                          depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width,
                          height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &stage->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, stage->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    // Completeness is read while the framebuffer is still bound; on failure the framebuffer and
    // both renderbuffers are deleted and the caller gets null.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &stage->framebuffer);
        glDeleteRenderbuffers(2, buffers);
        return nullptr;
    }
    return stage;
}

void Stage::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void Stage::present(int windowWidth, int windowHeight) const {
    // The largest size of the stage's shape that the window holds, centred.
    const double scale = std::min(static_cast<double>(windowWidth) / width,
                                  static_cast<double>(windowHeight) / height);
    // For a 640x480 stage in a 1920x1080 window, scale is min(3, 2.25) = 2.25, giving 1440x1080 at
    // left 240, bottom 0: bars at the sides only.
    const int shownWidth = static_cast<int>(std::lround(width * scale));
    const int shownHeight = static_cast<int>(std::lround(height * scale));
    const int left = (windowWidth - shownWidth) / 2;
    const int bottom = (windowHeight - shownHeight) / 2;

    // The program's own state is left as it was: its clear colour and scissor test.
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // With the scissor test off, the black clear covers the whole window and so draws the bars.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The stage is the read framebuffer and the window the draw one; GL_LINEAR filters the scaled
    // copy.
    glBlitFramebuffer(0, 0, width, height, left, bottom, left + shownWidth, bottom + shownHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    // Both read and draw targets go back to the stage, ready for the next frame.
    bind();
}

} // namespace desktop
