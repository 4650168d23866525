// A picture drawn at a size of its own, off screen, and shown over a window of any size: scaled
// to fit with its shape kept, black bars beside it. It stands in for a display mode where the
// platform sets none, so that the program draws at the size it chose as on a changed mode.
#pragma once

#include <GL/gl.h>

#include <memory>

namespace desktop {

class Stage {
public:
    // With the context current; null when the context cannot draw off screen.
    static std::unique_ptr<Stage> make(int width, int height, int depthBits);
    // The context's objects go with the context; this only forgets them.
    ~Stage() = default;
    // Every draw of the program goes to the stage from now on.
    void bind() const;
    // Puts the stage on the window's back buffer, to fit, before the buffers are swapped.
    void present(int windowWidth, int windowHeight) const;

private:
    Stage() = default;
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
};

} // namespace desktop
