// The show's OpenGL calls that the capture routes through itself, each named here once. The
// build wraps every name at link time (capture/CMakeLists.txt reads them from this file), and
// gl_routing.cpp declares each real call and defines its wrapper from its line:
// - KEPT: kept back until the frame's end, each argument in 32 bits. They draw, or change only
//   what gl_routing.cpp's fingerprint holds.
// - PASSED: run at once, after what was kept; a frame with one of them is always drawn.
// - FRAME_END: the platform layer's call that ends each frame at its swap.
// One call to a line, as name, (parameters), (arguments).
#pragma once

#define PELVARO_ROUTED_GL(KEPT, PASSED, FRAME_END)                                                 \
    KEPT(glClear, (GLbitfield mask), (mask))                                                       \
    KEPT(glLoadIdentity, (), ())                                                                   \
    KEPT(glPushMatrix, (), ())                                                                     \
    KEPT(glPopMatrix, (), ())                                                                      \
    KEPT(glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                               \
    KEPT(glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))            \
    KEPT(glBindTexture, (GLenum target, GLuint texture), (target, texture))                        \
    KEPT(glBegin, (GLenum mode), (mode))                                                           \
    KEPT(glEnd, (), ())                                                                            \
    KEPT(glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                             \
    KEPT(glVertex2f, (GLfloat x, GLfloat y), (x, y))                                               \
    PASSED(glBlendFunc, (GLenum source, GLenum destination), (source, destination))                \
    PASSED(glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),            \
           (red, green, blue, alpha))                                                              \
    PASSED(glClearDepth, (GLclampd depth), (depth))                                                \
    PASSED(glDepthFunc, (GLenum function), (function))                                             \
    PASSED(glEnable, (GLenum capability), (capability))                                            \
    PASSED(glGenTextures, (GLsizei count, GLuint * textures), (count, textures))                   \
    PASSED(glHint, (GLenum target, GLenum mode), (target, mode))                                   \
    PASSED(glMatrixMode, (GLenum mode), (mode))                                                    \
    PASSED(glShadeModel, (GLenum mode), (mode))                                                    \
    PASSED(glTexImage2D,                                                                           \
           (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,       \
            GLint border, GLenum format, GLenum type, const GLvoid* pixels),                       \
           (target, level, internalFormat, width, height, border, format, type, pixels))           \
    PASSED(glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))      \
    PASSED(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))   \
    PASSED(gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar),        \
           (fovy, aspect, zNear, zFar))                                                            \
    FRAME_END(glFinish, (), ())
