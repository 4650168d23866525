// The show's window is the page's canvas, its OpenGL a WebGL context through EGL, whose creation
// starts the OpenGL 1.1 emulation. A swap hands the frame to the browser and waits for its next
// one; a display mode is the browser's fullscreen, in which the page keeps the picture's shape.
#include "platform/web/web.h"

#include <EGL/egl.h>
#include <emscripten.h>

#include <cstdio>

struct backend::NativeWindow {
    HWND window;
    EGLSurface surface = EGL_NO_SURFACE;
};

struct backend::NativeContext {
    EGLContext context;
};

namespace {

EGLDisplay display = EGL_NO_DISPLAY;
EGLConfig config = nullptr;
// WebGL gives a page one drawing context; so does this backend.
bool contextMade = false;

EM_JS(void, showCanvas, (int width, int height, int visible),
      { Pelvaro.display.showCanvas(width, height, visible != 0); });
// The browser's terminal prints a line at its line break; the trace has none.
EM_JS(void, flushTerminal, (), {
    const stream = FS.getStream(1);
    if (stream && stream.tty)
        stream.tty.ops.flush(stream.tty);
});
EM_JS(void, setPageTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, fillWebGLGaps, (), { Pelvaro.display.fillWebGLGaps(GLctx); });
EM_ASYNC_JS(void, nextFrame, (), { await Pelvaro.display.nextFrame(); });
// Returns only where the browser has WebGL; the page tells a viewer whose browser has none.
EM_ASYNC_JS(void, awaitWebGL, (), { await Pelvaro.awaitWebGL(); });
EM_JS(void, enterFullscreen, (), { Pelvaro.display.enterFullscreen(); });
EM_JS(void, leaveFullscreen, (), { Pelvaro.display.leaveFullscreen(); });
EM_JS(void, showCursor, (int visible), { Pelvaro.display.showCursor(visible != 0); });

bool openDisplay() {
    if (display != EGL_NO_DISPLAY)
        return true;
    EGLDisplay opened = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (opened == EGL_NO_DISPLAY || !eglInitialize(opened, nullptr, nullptr))
        return false;
    display = opened;
    return true;
}

} // namespace

namespace web {

void flushOutput() {
    std::fflush(stdout);
    flushTerminal();
}

} // namespace web

namespace backend {

NativeWindow* createWindow(HWND window) {
    awaitWebGL();
    return new NativeWindow{window};
}

void destroyWindow(NativeWindow* window) {
    if (window->surface != EGL_NO_SURFACE)
        eglDestroySurface(display, window->surface);
    showCanvas(0, 0, false);
    delete window;
}

void showWindow(NativeWindow* window, bool visible) {
    showCanvas(window->window->clientWidth, window->window->clientHeight, visible);
}

void setWindowTitle(NativeWindow*, const char* title) {
    setPageTitle(title);
}

bool acquireDrawable(NativeWindow*) {
    return true;
}

// What a WebGL canvas offers: with or without alpha, a depth buffer, always double-buffered.
const std::vector<PixelFormat>& pixelFormats() {
    static const std::vector<PixelFormat> formats = {
        {24, 0, 16, true}, {24, 0, 24, true}, {32, 8, 16, true}, {32, 8, 24, true}};
    return formats;
}

bool setPixelFormat(NativeWindow* window, const PixelFormat& format) {
    if (!openDisplay())
        return false;
    const EGLint wanted[] = {EGL_RED_SIZE,   8,
                             EGL_GREEN_SIZE, 8,
                             EGL_BLUE_SIZE,  8,
                             EGL_ALPHA_SIZE, format.alphaBits,
                             EGL_DEPTH_SIZE, format.depthBits,
                             EGL_NONE};
    EGLint found = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0)
        return false;
    // The canvas's drawing buffer takes the window's client size; the page scales its element.
    showCanvas(window->window->clientWidth, window->window->clientHeight, window->window->visible);
    window->surface = eglCreateWindowSurface(display, config, 0, nullptr);
    return window->surface != EGL_NO_SURFACE;
}

NativeContext* createContext(NativeWindow* window) {
    if (contextMade || window->surface == EGL_NO_SURFACE)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    contextMade = true;
    return new NativeContext{context};
}

bool makeCurrent(NativeWindow* window, NativeContext* context) {
    if (context == nullptr)
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!eglMakeCurrent(display, window->surface, window->surface, context->context))
        return false;
    fillWebGLGaps();
    return true;
}

void deleteContext(NativeContext* context) {
    eglDestroyContext(display, context->context);
    contextMade = false;
    delete context;
}

void swapBuffers(NativeWindow*) {
    // A frame's label is one console message.
    web::flushOutput();
    nextFrame();
}

LONG changeDisplayMode(DWORD, DWORD, DWORD) {
    enterFullscreen();
    return DISP_CHANGE_SUCCESSFUL;
}

void restoreDisplayMode() {
    leaveFullscreen();
}

void setCursorVisible(bool visible) {
    showCursor(visible);
}

} // namespace backend
