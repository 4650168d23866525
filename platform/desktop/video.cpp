// Windows and OpenGL contexts through SDL, on Wayland or X11. On X11 a window's visual is fixed
// when it is made, so CreateWindowExA only records the window, and the native one is made once its
// pixel format is known (or, without one, when it is first shown).
#include "platform/core/records.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/stage.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

struct backend::NativeWindow {
    HWND window;
    SDL_Window* sdl = nullptr;
    Uint64 titleSentAt = 0; // SDL's milliseconds
    bool titleWaiting = false;
    int depthBits = 16;
    bool staged = false; // shown over the whole output in place of a display mode
};

struct backend::NativeContext {
    SDL_GLContext sdl;
    std::unique_ptr<desktop::Stage> stage; // the context's, for a staged window
};

namespace {

std::vector<backend::NativeWindow*> windows;
backend::NativeContext* currentContext = nullptr;

struct EmulatedMode {
    int width = 0;
    int height = 0;
};
EmulatedMode emulatedMode;

// A popup that covers the emulated mode's whole screen is the fullscreen window of the program.
bool coversEmulatedMode(const HWND__& window) {
    return emulatedMode.width > 0 && (window.style & WS_POPUP) && window.x <= 0 && window.y <= 0 &&
           window.x + window.clientWidth >= emulatedMode.width &&
           window.y + window.clientHeight >= emulatedMode.height;
}

// Each title costs X, and any window manager, a round of work, and a loop may set one a frame:
// X gets at most one a tenth of a second, always the newest.
constexpr Uint64 titleIntervalMs = 100;

void sendTitleWhenDue(backend::NativeWindow* native) {
    if (!native->titleWaiting || SDL_GetTicks64() - native->titleSentAt < titleIntervalMs)
        return;
    SDL_SetWindowTitle(native->sdl, native->window->title.c_str());
    native->titleSentAt = SDL_GetTicks64();
    native->titleWaiting = false;
}

Uint32 windowFlags(const HWND__& window) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window.style & WS_POPUP)
        flags |= SDL_WINDOW_BORDERLESS;
    if (window.style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    if (window.exStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    return flags;
}

// Makes the native window, replacing one made before; the record gives its title, place, client
// size and whether it shows.
bool realise(backend::NativeWindow* native, Uint32 flags) {
    if (native->sdl != nullptr)
        SDL_DestroyWindow(native->sdl);
    const HWND__& window = *native->window;
    // Fullscreen as the compositor does it, at the output's own resolution: the stage, not the
    // window, has the program's size.
    native->staged = coversEmulatedMode(window);
    if (native->staged)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI;
    // The outer frame's corner goes where the record says; the window manager adds its frame
    // around the client area from there.
    native->sdl =
        SDL_CreateWindow(window.title.c_str(), window.x, window.y, std::max(1, window.clientWidth),
                         std::max(1, window.clientHeight), windowFlags(window) | flags);
    if (native->sdl == nullptr) {
        std::fprintf(stderr, "pelvaro: cannot make a window: %s\n", SDL_GetError());
        return false;
    }
    // The window is made with the newest title.
    native->titleSentAt = SDL_GetTicks64();
    native->titleWaiting = false;
    if (window.visible)
        backend::showWindow(native, true);
    return true;
}

// Set before any part of the program starts SDL, its sound included.
[[maybe_unused]] const bool hinted = [] {
    // Wayland in a Wayland session, else X11; a user's SDL_VIDEODRIVER outranks this.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop::waylandSession() ? "wayland,x11" : "x11");
    // Signals keep their own effect, so that SIGINT and SIGTERM end the program at once.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // The window's close request is what ends a program, not the last window going away.
    SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_OVERRIDE);
    return true;
}();

SDL_Window* topWindow() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->sdl != nullptr && (*it)->window->visible)
            return (*it)->sdl;
    return nullptr;
}

// As the platform's foreground window, the window takes the keyboard, window manager or not.
void takeKeyboard(SDL_Window* window) {
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
}

void setGlAttributes(const backend::PixelFormat& format) {
    SDL_GL_ResetAttributes();
    // The compatibility profile, so that the fixed-function pipeline is there.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
}

} // namespace

namespace desktop {

bool videoReady() {
    static const bool ready = [] {
        if (!displayReady())
            return false;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        reportNoDisplay(SDL_GetError());
        return false;
    }();
    return ready;
}

bool videoOnWayland() {
    return videoReady() && std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
}

bool bothOnX() {
#ifdef GDK_WINDOWING_X11
    return gtkReady() && GDK_IS_X11_DISPLAY(gdk_display_get_default()) && videoReady() &&
           std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
#else
    return false;
#endif
}

void emulateMode(int width, int height) {
    emulatedMode = {width, height};
}

HWND windowForId(unsigned id) {
    for (backend::NativeWindow* native : windows)
        if (native->sdl != nullptr && SDL_GetWindowID(native->sdl) == id)
            return native->window;
    return nullptr;
}

Window topXWindow() {
    SDL_Window* top = topWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (top == nullptr || !SDL_GetWindowWMInfo(top, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

void focusTopWindow() {
    if (SDL_Window* top = topWindow())
        takeKeyboard(top);
}

void sendWaitingTitles() {
    for (backend::NativeWindow* native : windows)
        sendTitleWhenDue(native);
}

} // namespace desktop

namespace backend {

NativeWindow* createWindow(HWND window) {
    if (!desktop::videoReady())
        return nullptr;
    windows.push_back(new NativeWindow{window});
    return windows.back();
}

void destroyWindow(NativeWindow* window) {
    if (window->sdl != nullptr)
        SDL_DestroyWindow(window->sdl);
    windows.erase(std::find(windows.begin(), windows.end(), window));
    delete window;
}

void showWindow(NativeWindow* window, bool visible) {
    if (window->sdl == nullptr && !realise(window, 0))
        return;
    if (!visible) {
        SDL_HideWindow(window->sdl);
        return;
    }
    SDL_ShowWindow(window->sdl);
    takeKeyboard(window->sdl);
}

void setWindowTitle(NativeWindow* window, const char*) {
    if (window->sdl == nullptr)
        return;
    window->titleWaiting = true;
    sendTitleWhenDue(window);
}

bool acquireDrawable(NativeWindow*) {
    return true;
}

const std::vector<PixelFormat>& pixelFormats() {
    // What Mesa offers on any X screen of 24-bit colour: with or without alpha, a 16- or 24-bit
    // depth buffer, double- or single-buffered.
    static const std::vector<PixelFormat> formats = [] {
        std::vector<PixelFormat> list;
        for (bool doubleBuffer : {true, false})
            for (int alpha : {0, 8})
                for (int depth : {16, 24})
                    list.push_back({24 + alpha, alpha, depth, doubleBuffer});
        return list;
    }();
    return formats;
}

bool setPixelFormat(NativeWindow* window, const PixelFormat& format) {
    setGlAttributes(format);
    window->depthBits = format.depthBits;
    return realise(window, SDL_WINDOW_OPENGL);
}

NativeContext* createContext(NativeWindow* window) {
    if (window->sdl == nullptr || !(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_OPENGL))
        return nullptr;
    // SDL makes a new context current; the platform's creation leaves the thread as it was.
    SDL_Window* currentWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext currentContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    SDL_GL_MakeCurrent(currentWindow, currentContext);
    if (context == nullptr) {
        std::fprintf(stderr, "pelvaro: cannot make an OpenGL context: %s\n", SDL_GetError());
        return nullptr;
    }
    return new NativeContext{context, nullptr};
}

bool makeCurrent(NativeWindow* window, NativeContext* context) {
    if (context == nullptr) {
        currentContext = nullptr;
        return !desktop::videoReady() || SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    }
    if (window->sdl == nullptr || SDL_GL_MakeCurrent(window->sdl, context->sdl) != 0)
        return false;
    currentContext = context;
    if (window->staged && context->stage == nullptr) {
        const HWND__& record = *window->window;
        context->stage =
            desktop::Stage::make(record.clientWidth, record.clientHeight, window->depthBits);
        if (context->stage == nullptr) {
            std::fprintf(stderr, "pelvaro: cannot draw off screen at %dx%d\n", record.clientWidth,
                         record.clientHeight);
            return false;
        }
    }
    if (context->stage != nullptr)
        context->stage->bind();
    return true;
}

void deleteContext(NativeContext* context) {
    if (context == currentContext)
        currentContext = nullptr;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
}

void swapBuffers(NativeWindow* window) {
    if (window->sdl == nullptr)
        return;
    if (window->staged && currentContext != nullptr && currentContext->stage != nullptr) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window->sdl, &width, &height);
        currentContext->stage->present(width, height);
    }
    SDL_GL_SwapWindow(window->sdl);
}

void setCursorVisible(bool visible) {
    if (desktop::videoReady())
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace backend
