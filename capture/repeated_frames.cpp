#include "capture/repeated_frames.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <bit>
#include <cstdint>
#include <vector>

// The real functions, and the ones the show's calls are routed to, by the linker's --wrap.
extern "C" {
void __real_glFinish();
void __real_glClear(GLbitfield mask);
void __real_glLoadIdentity();
void __real_glPushMatrix();
void __real_glPopMatrix();
void __real_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void __real_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void __real_glBindTexture(GLenum target, GLuint texture);
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __real_glVertex2f(GLfloat x, GLfloat y);
void __real_glBlendFunc(GLenum source, GLenum destination);
void __real_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void __real_glClearDepth(GLclampd depth);
void __real_glDepthFunc(GLenum function);
void __real_glEnable(GLenum capability);
void __real_glGenTextures(GLsizei count, GLuint* textures);
void __real_glHint(GLenum target, GLenum mode);
void __real_glMatrixMode(GLenum mode);
void __real_glShadeModel(GLenum mode);
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const GLvoid* pixels);
void __real_glTexParameteri(GLenum target, GLenum name, GLint value);
void __real_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void __real_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
}

namespace {

// The calls a frame of the show is made of. They draw, or change only what the fingerprint
// below holds, so they can wait for the frame's end.
enum class Call : uint32_t {
    Clear,
    LoadIdentity,
    PushMatrix,
    PopMatrix,
    Translate,
    Rotate,
    BindTexture,
    Begin,
    End,
    TexCoord,
    Vertex
};

struct KeptCall {
    Call call;
    uint32_t arguments[4];
    bool operator==(const KeptCall&) const = default;
};

uint32_t bits(GLfloat value) {
    return std::bit_cast<uint32_t>(value);
}

GLfloat number(uint32_t bits) {
    return std::bit_cast<GLfloat>(bits);
}

// What the kept calls read that earlier calls left behind. Everything else they read is set only
// by calls that are not kept, and a frame with one of those is always drawn.
struct Fingerprint {
    GLint matrixMode = 0;
    GLint stackDepths[3] = {};
    GLfloat matrices[3][16] = {};
    GLint texture = 0;
    GLfloat texCoord[4] = {};
    GLfloat colour[4] = {};
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint takeFingerprint() {
    Fingerprint print;
    glGetIntegerv(GL_MATRIX_MODE, &print.matrixMode);
    const GLenum depths[] = {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH,
                             GL_TEXTURE_STACK_DEPTH};
    const GLenum matrices[] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX};
    for (int i = 0; i < 3; ++i) {
        glGetIntegerv(depths[i], &print.stackDepths[i]);
        glGetFloatv(matrices[i], print.matrices[i]);
    }
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &print.texture);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, print.texCoord);
    glGetFloatv(GL_CURRENT_COLOR, print.colour);
    return print;
}

struct Frames {
    std::vector<KeptCall> kept;
    Fingerprint keptFrom;
    // A call that is not kept ran in this frame: it is drawn, and the next one is too.
    bool changed = true;
    std::vector<KeptCall> before;
    Fingerprint beforeFrom;
    bool beforeComparable = false;
    bool repeated = false;
    bool skip = true;
} frames;

void keep(Call call, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    if (frames.kept.empty())
        frames.keptFrom = takeFingerprint();
    frames.kept.push_back({call, {a, b, c, d}});
}

void drawKept() {
    for (const KeptCall& kept : frames.kept) {
        const uint32_t* a = kept.arguments;
        switch (kept.call) {
        case Call::Clear:
            __real_glClear(a[0]);
            break;
        case Call::LoadIdentity:
            __real_glLoadIdentity();
            break;
        case Call::PushMatrix:
            __real_glPushMatrix();
            break;
        case Call::PopMatrix:
            __real_glPopMatrix();
            break;
        case Call::Translate:
            __real_glTranslatef(number(a[0]), number(a[1]), number(a[2]));
            break;
        case Call::Rotate:
            __real_glRotatef(number(a[0]), number(a[1]), number(a[2]), number(a[3]));
            break;
        case Call::BindTexture:
            __real_glBindTexture(a[0], a[1]);
            break;
        case Call::Begin:
            __real_glBegin(a[0]);
            break;
        case Call::End:
            __real_glEnd();
            break;
        case Call::TexCoord:
            __real_glTexCoord2f(number(a[0]), number(a[1]));
            break;
        case Call::Vertex:
            __real_glVertex2f(number(a[0]), number(a[1]));
            break;
        }
    }
    frames.kept.clear();
}

// Whether the frame's picture owes nothing to the one before: it clears both buffers first, and
// it never pops a matrix pushed before it began.
bool standsAlone(const std::vector<KeptCall>& calls) {
    if (calls.empty() || calls.front().call != Call::Clear ||
        calls.front().arguments[0] != (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT))
        return false;
    int depth = 0;
    for (const KeptCall& kept : calls) {
        depth += kept.call == Call::PushMatrix ? 1 : kept.call == Call::PopMatrix ? -1 : 0;
        if (depth < 0)
            return false;
    }
    return true;
}

// Any call that is not kept: what was kept runs first, in order.
template <auto real, typename... Arguments> void passOn(Arguments... arguments) {
    drawKept();
    frames.changed = true;
    real(arguments...);
}

} // namespace

bool frameRepeatsTheOneBefore() {
    return frames.repeated;
}

void skipRepeatedFrames(bool skip) {
    frames.skip = skip;
}

extern "C" {

// The platform layer finishes each frame at its swap.
void __wrap_glFinish() {
    frames.repeated = frames.skip && !frames.changed && frames.beforeComparable &&
                      frames.kept == frames.before && frames.keptFrom == frames.beforeFrom &&
                      standsAlone(frames.kept);
    frames.before = frames.kept;
    frames.beforeFrom = frames.keptFrom;
    frames.beforeComparable = !frames.changed;
    frames.changed = false;
    if (frames.repeated)
        frames.kept.clear();
    else
        drawKept();
    __real_glFinish();
}

void __wrap_glClear(GLbitfield mask) {
    keep(Call::Clear, mask);
}

void __wrap_glLoadIdentity() {
    keep(Call::LoadIdentity);
}

void __wrap_glPushMatrix() {
    keep(Call::PushMatrix);
}

void __wrap_glPopMatrix() {
    keep(Call::PopMatrix);
}

void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    keep(Call::Translate, bits(x), bits(y), bits(z));
}

void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    keep(Call::Rotate, bits(angle), bits(x), bits(y), bits(z));
}

void __wrap_glBindTexture(GLenum target, GLuint texture) {
    keep(Call::BindTexture, target, texture);
}

void __wrap_glBegin(GLenum mode) {
    keep(Call::Begin, mode);
}

void __wrap_glEnd() {
    keep(Call::End);
}

void __wrap_glTexCoord2f(GLfloat s, GLfloat t) {
    keep(Call::TexCoord, bits(s), bits(t));
}

void __wrap_glVertex2f(GLfloat x, GLfloat y) {
    keep(Call::Vertex, bits(x), bits(y));
}

void __wrap_glBlendFunc(GLenum source, GLenum destination) {
    passOn<__real_glBlendFunc>(source, destination);
}

void __wrap_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    passOn<__real_glClearColor>(red, green, blue, alpha);
}

void __wrap_glClearDepth(GLclampd depth) {
    passOn<__real_glClearDepth>(depth);
}

void __wrap_glDepthFunc(GLenum function) {
    passOn<__real_glDepthFunc>(function);
}

void __wrap_glEnable(GLenum capability) {
    passOn<__real_glEnable>(capability);
}

void __wrap_glGenTextures(GLsizei count, GLuint* textures) {
    passOn<__real_glGenTextures>(count, textures);
}

void __wrap_glHint(GLenum target, GLenum mode) {
    passOn<__real_glHint>(target, mode);
}

void __wrap_glMatrixMode(GLenum mode) {
    passOn<__real_glMatrixMode>(mode);
}

void __wrap_glShadeModel(GLenum mode) {
    passOn<__real_glShadeModel>(mode);
}

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const GLvoid* pixels) {
    passOn<__real_glTexImage2D>(target, level, internalFormat, width, height, border, format, type,
                                pixels);
}

void __wrap_glTexParameteri(GLenum target, GLenum name, GLint value) {
    passOn<__real_glTexParameteri>(target, name, value);
}

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    passOn<__real_glViewport>(x, y, width, height);
}

void __wrap_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    passOn<__real_gluPerspective>(fovy, aspect, zNear, zFar);
}
}
