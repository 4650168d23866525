// Windows and OpenGL contexts without a display: an EGL pbuffer per window on Mesa's surfaceless
// platform, in the compatibility profile so that the fixed-function pipeline works.
#include "platform/core/records.h"
#include "platform/headless/machine.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <set>

// config and surface stay empty until setPixelFormat finds a matching format; createContext
// refuses a window with no config.
struct backend::NativeWindow {
    HWND window;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
};

struct backend::NativeContext {
    EGLContext context;
};

namespace {

// formats and configs are parallel: configs[i] is the EGL config behind formats[i]. The two sets
// hold every live window and context, and makeCurrent and deleteContext reject a context not in
// them.
struct Graphics {
    EGLDisplay display = EGL_NO_DISPLAY;
    std::vector<backend::PixelFormat> formats;
    std::vector<EGLConfig> configs; // one per format
    std::set<backend::NativeWindow*> windows;
    std::set<backend::NativeContext*> contexts;
};

Graphics graphics;

// A failed query leaves the value at 0.
EGLint attribute(EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(graphics.display, config, name, &value);
    return value;
}

// Opens the display once per process and lists one config for each distinct 8-bit format.
bool openDisplay() {
    // Once open, the display is kept and the list is not built again, so formats stay as first
    // listed.
    if (graphics.display != EGL_NO_DISPLAY)
        return true;
    // Without Mesa's platform-display extension there is no way to ask for the surfaceless
    // platform, and the display stays closed.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return false;
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        std::fputs("headless: no EGL surfaceless display (is Mesa installed?)\n", stderr);
        return false;
    }
    // Desktop OpenGL is bound before any context is made, so eglCreateContext gives OpenGL rather
    // than OpenGL ES contexts.
    eglBindAPI(EGL_OPENGL_API);
    // Stored before the listing, since attribute() queries through graphics.display.
    graphics.display = display;
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLint count = 0;
    // The first call only counts the matching configs; the second fills a vector of that size.
    eglChooseConfig(display, wanted, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    eglChooseConfig(display, wanted, configs.data(), count, &count);
    for (EGLConfig config : configs) {
        // The request sets minimums, so configs with deeper colour also match; only exactly 8-bit
        // red and blue are kept.
        if (attribute(config, EGL_RED_SIZE) != 8 || attribute(config, EGL_BLUE_SIZE) != 8)
            continue;
        const int alpha = attribute(config, EGL_ALPHA_SIZE);
        // Colour bits count alpha: 8 bits of alpha give 32. Every format is listed as
        // double-buffered.
        const backend::PixelFormat format{24 + alpha, alpha, attribute(config, EGL_DEPTH_SIZE),
                                          true};
        // For each pair of colour and depth bits, the first config in EGL's order wins; configs
        // that differ only in other attributes are dropped.
        const bool known =
            std::any_of(graphics.formats.begin(), graphics.formats.end(), [&](auto& f) {
                return f.colourBits == format.colourBits && f.depthBits == format.depthBits;
            });
        if (known)
            continue;
        graphics.formats.push_back(format);
        graphics.configs.push_back(config);
    }
    return true;
}

} // namespace

namespace headless {

// Reads the surface current for drawing; with none, the size is 0x0 and the result is empty.
std::vector<uint8_t> readFrame(int* width, int* height, GLenum format) {
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint w = 0;
    EGLint h = 0;
    if (surface != EGL_NO_SURFACE) {
        eglQuerySurface(graphics.display, surface, EGL_WIDTH, &w);
        eglQuerySurface(graphics.display, surface, EGL_HEIGHT, &h);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    // Four bytes a pixel: a 640-pixel row is 2560 bytes.
    const size_t stride = static_cast<size_t>(w) * 4;
    // Kept from frame to frame, so that a run of read-backs allocates nothing more.
    static std::vector<uint8_t> bottomUp;
    bottomUp.resize(stride * static_cast<size_t>(h));
    std::vector<uint8_t> pixels;
    if (bottomUp.empty())
        return pixels;
    // The program's pack alignment is saved and put back, so a read-back leaves its state as it
    // was.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, format, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // OpenGL gives the bottom row first.
    pixels.reserve(bottomUp.size());
    // For h = 480, row 479 (the top one in OpenGL's order) is copied first, row 0 last.
    for (EGLint row = h - 1; row >= 0; --row)
        pixels.insert(pixels.end(), bottomUp.begin() + long(size_t(row) * stride),
                      bottomUp.begin() + long(size_t(row + 1) * stride));
    return pixels;
}

} // namespace headless

namespace backend {

// Only a record is made here; the pbuffer comes with setPixelFormat.
NativeWindow* createWindow(HWND window) {
    if (headless::failing(headless::Failure::NativeWindow))
        return nullptr;
    auto* native = new NativeWindow{window};
    graphics.windows.insert(native);
    return native;
}

void destroyWindow(NativeWindow* window) {
    if (window->surface != EGL_NO_SURFACE) {
        // The surface is released from the thread first if it is current, so no current surface is
        // left destroyed.
        if (eglGetCurrentSurface(EGL_DRAW) == window->surface)
            eglMakeCurrent(graphics.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(graphics.display, window->surface);
    }
    graphics.windows.erase(window);
    delete window;
}

// Nothing is shown headless, so showing and titling do nothing.
void showWindow(NativeWindow*, bool) {}
void setWindowTitle(NativeWindow*, const char*) {}

bool acquireDrawable(NativeWindow*) {
    return !headless::failing(headless::Failure::Drawable);
}

// Where the display cannot open, the list is empty.
const std::vector<PixelFormat>& pixelFormats() {
    openDisplay();
    return graphics.formats;
}

// A format matches on colour and depth bits only; its double-buffer flag is not compared.
bool setPixelFormat(NativeWindow* window, const PixelFormat& format) {
    if (!openDisplay())
        return false;
    for (size_t i = 0; i < graphics.formats.size(); ++i) {
        const PixelFormat& known = graphics.formats[i];
        if (known.colourBits != format.colourBits || known.depthBits != format.depthBits)
            continue;
        // The pbuffer takes the record's client size, at least 1x1: a 0x0 client gives a 1-pixel
        // surface.
        const EGLint size[] = {EGL_WIDTH, std::max(1, window->window->clientWidth), EGL_HEIGHT,
                               std::max(1, window->window->clientHeight), EGL_NONE};
        window->config = graphics.configs[i];
        window->surface = eglCreatePbufferSurface(graphics.display, window->config, size);
        return window->surface != EGL_NO_SURFACE;
    }
    return false;
}

// Each context shares objects with no other.
NativeContext* createContext(NativeWindow* window) {
    if (headless::failing(headless::Failure::Context) || window->config == nullptr)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context =
        eglCreateContext(graphics.display, window->config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto* native = new NativeContext{context};
    graphics.contexts.insert(native);
    return native;
}

bool makeCurrent(NativeWindow* window, NativeContext* context) {
    // Releasing succeeds at once where no display was ever opened.
    if (context == nullptr)
        return graphics.display == EGL_NO_DISPLAY ||
               eglMakeCurrent(graphics.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (headless::failing(headless::Failure::MakeCurrent) || !graphics.contexts.count(context))
        return false;
    // The window's pbuffer is both the draw and the read surface.
    return eglMakeCurrent(graphics.display, window->surface, window->surface, context->context);
}

void deleteContext(NativeContext* context) {
    // A context already deleted, or never made here, is not in the set, so a second delete does
    // nothing.
    if (!graphics.contexts.erase(context))
        return;
    if (eglGetCurrentContext() == context->context)
        eglMakeCurrent(graphics.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(graphics.display, context->context);
    delete context;
}

void swapBuffers(NativeWindow* window) {
    // A pbuffer has one buffer: finishing the frame is what a swap means here.
    glFinish();
    // Reported only once glFinish returns, so anything reading the frame on a swap sees it
    // complete.
    headless::swapped(window->window);
}

} // namespace backend
