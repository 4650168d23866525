// What the desktop tests read from an X server themselves: windows, pixels and the screen mode.
// Xlib's names stay out of this header: its macros clash with GoogleTest's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;
using XWindow = unsigned long;

struct Area {
    int x, y, width, height;
    bool operator==(const Area&) const = default;
};

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// A client connection of the test's own.
class XConnection {
public:
    explicit XConnection(const std::string& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool open() const { return display != nullptr; }

    // The viewable top-level window with this title, or 0.
    XWindow findWindow(const std::string& title) const;
    // Whether the window has the keyboard.
    bool hasFocus(XWindow window) const;
    // Where the window's inside lies on the screen.
    Area area(XWindow window) const;
    // The window manager's close request: WM_DELETE_WINDOW in a WM_PROTOCOLS message.
    void requestClose(XWindow window) const;
    // Whether the pointer shows no cursor where it is now.
    bool cursorHidden() const;
    // The area's pixels on screen, rows top first; none when it cannot be read.
    std::vector<Rgb> pixels(const Area& area) const;
    // The share of the area's pixels on screen that pass the test, from 0 to 1.
    double shareOf(const Area& area, const std::function<bool(Rgb)>& test) const;
    // Top-level windows mapped since watchMaps was called.
    void watchMaps();
    int windowsMapped();
    // Times the window's title (WM_NAME) was set since watchTitle was called.
    void watchTitle(XWindow window);
    int titlesSet();

private:
    _XDisplay* display = nullptr;
    int maps = 0;
    int titles = 0;
};

// The screen's size as xrandr reports it, as "WIDTHxHEIGHT", or nothing.
std::optional<std::string> screenSize(const std::string& display);
