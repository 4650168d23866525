/*
 * Renders GLSL fragment programs without a window. openCanvas forces Mesa's software rasteriser,
 * opens a surfaceless EGL display and makes an OpenGL 3.3 core context current, and renderFragment
 * relies on that current context. Each render wraps the caller's code in a fixed shader, draws one
 * triangle over a size by size texture attached to a framebuffer, reads the bytes back and flips
 * them so the top row comes first. The display is the only state kept between calls, and each GL
 * object a render makes is deleted before it returns.
 */
#include "content/pictures/gl_canvas.h"

#define GL_GLEXT_PROTOTYPES
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Stays EGL_NO_DISPLAY until a context has been made current, so a failed openCanvas can be tried
// again and a successful one is not repeated.
EGLDisplay display = EGL_NO_DISPLAY;

// Returns the shader name, or 0 after printing its info log (cut at 4096 bytes) and deleting the
// shader; callers test for 0.
GLuint compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    char log[4096] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
    glDeleteShader(shader);
    return 0;
}

// Needs no vertex buffer: gl_VertexID 0, 1 and 2 give corners (-1,-1), (3,-1) and (-1,3), a
// triangle that covers the whole clip square, so each pixel runs the fragment program once.
const char* vertexSource = R"(#version 330
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 4.0 - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

} // namespace

bool openCanvas() {
    if (display != EGL_NO_DISPLAY)
        return true;
    // The same bytes on every build: no hardware driver, whatever the machine has.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // An extension entry point looked up at run time; it is null when EGL lacks it, which leads to
    // the error path below.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay opened =
        getPlatformDisplay == nullptr
            ? EGL_NO_DISPLAY
            : getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (opened == EGL_NO_DISPLAY || !eglInitialize(opened, nullptr, nullptr)) {
        std::fputs("canvas: no EGL surfaceless display (is Mesa installed?)\n", stderr);
        return false;
    }
    eglBindAPI(EGL_OPENGL_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    // With no config and no surface, the context has no default framebuffer, so renderFragment
    // draws into a framebuffer object of its own.
    EGLContext context =
        eglCreateContext(opened, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(opened, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fputs("canvas: no OpenGL 3.3 context without a surface\n", stderr);
        eglTerminate(opened);
        return false;
    }
    display = opened;
    return true;
}

std::vector<uint8_t> renderFragment(const std::string& prelude, const std::string& fragment,
                                    int size) {
    // The caller's code becomes the body of paint(). The prelude sits between the fixed
    // declarations and paint, so its defines and functions are visible there.
    const std::string fragmentSource = "#version 330\nuniform float size;\nout vec4 result;\n" +
                                       prelude + "\nvoid paint(vec2 pixel, out vec4 colour) {\n" +
                                       fragment +
                                       "\n}\nvoid main() { vec4 c; paint(gl_FragCoord.xy, c); "
                                       "result = clamp(c, 0.0, 1.0); }\n";
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint pixelShader = compile(GL_FRAGMENT_SHADER, fragmentSource);
    std::vector<uint8_t> pixels;
    if (vertex == 0 || pixelShader == 0)
        return pixels;
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, pixelShader);
    glLinkProgram(program);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);

    glViewport(0, 0, size, size);
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "size"), float(size));
    // Draws the three vertices of the covering triangle; a core context needs a vertex array bound
    // even when there are no attributes.
    glDrawArrays(GL_TRIANGLES, 0, 3);

    pixels.resize(size_t(size) * size * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const size_t stride = size_t(size) * 4;
    // glReadPixels gives the bottom row first. Swapping row r with row size - 1 - r over the top
    // half reverses the order: for size 4, rows 0 and 3 swap, then rows 1 and 2. When size is odd,
    // the middle row stays in place.
    for (int row = 0; row < size / 2; ++row)
        std::swap_ranges(pixels.begin() + row * stride, pixels.begin() + (row + 1) * stride,
                         pixels.begin() + (size - 1 - row) * stride);

    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteShader(pixelShader);
    glDeleteShader(vertex);
    return pixels;
}
