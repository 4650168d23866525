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

} // namespace

extern "C" {

void glPushClientAttrib(GLbitfield mask) {
    PixelStore store{mask, 4, 4};
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &store.unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &store.packAlignment);
    clientAttributes.push_back(store);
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
