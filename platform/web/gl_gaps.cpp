// OpenGL 1.1 calls that the browser's fixed-function emulation leaves out, done here with what
// WebGL has.
#include "platform/opengl.h"

#include <vector>

namespace {

// The client attributes saved by each push: only pixel storage is asked of this stack.
struct PixelStore {
    GLbitfield saved;
    GLint unpackAlignment;
    GLint packAlignment;
};
std::vector<PixelStore> clientAttributes;

// Pixel storage as this program set it, from OpenGL's initial values. Asking WebGL instead would
// wait for the browser's GPU side to finish every upload before the question: a second over the
// show's pictures.
PixelStore pixelStore{GL_CLIENT_PIXEL_STORE_BIT, 4, 4};

} // namespace

extern "C" {

// The link puts this in place of every glPixelStorei of the program (-Wl,--wrap=glPixelStorei).
void __real_glPixelStorei(GLenum name, GLint value);

void __wrap_glPixelStorei(GLenum name, GLint value) {
    if (name == GL_UNPACK_ALIGNMENT)
        pixelStore.unpackAlignment = value;
    else if (name == GL_PACK_ALIGNMENT)
        pixelStore.packAlignment = value;
    __real_glPixelStorei(name, value);
}

void glPushClientAttrib(GLbitfield mask) {
    clientAttributes.push_back({mask, pixelStore.unpackAlignment, pixelStore.packAlignment});
}

void glPopClientAttrib() {
    if (clientAttributes.empty())
        return;
    const PixelStore store = clientAttributes.back();
    clientAttributes.pop_back();
    if (store.saved & GL_CLIENT_PIXEL_STORE_BIT) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, store.unpackAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, store.packAlignment);
    }
}

// The emulation's shading is always smooth, the default, and it warns on the call; flat shading
// is not to be had.
void glShadeModel(GLenum) {}

} // extern "C"
