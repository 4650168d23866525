// Desktop sessions as Linux users run them, each started by a test and ended when dropped:
// weston's desktop with XWayland, nested in a window of an Xvfb server where its output can be
// read and its keyboard typed on; mutter's headless session; a window manager on an X server.
#pragma once

#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

class WestonSession {
public:
    // The output's size in pixels, whatever its scale.
    static constexpr int width = 1920;
    static constexpr int height = 1080;
    // Null, with the reason in `why`, when weston cannot be run here.
    static std::unique_ptr<WestonSession> start(int scale, std::string& why);
    ~WestonSession();
    // What a program needs to be a client: WAYLAND_DISPLAY, XDG_RUNTIME_DIR, and the DISPLAY of
    // the session's XWayland as a Wayland session sets it.
    std::vector<std::string> variables() const;
    // The session's XWayland.
    const std::string& xDisplay() const { return xwayland; }
    // The output as the compositor shows it, rows top first; empty when it cannot be read.
    std::vector<Rgb> screen() const;
    // Types on the keyboard, which the compositor gives to the focused window (xdotool's names).
    void type(const std::vector<std::string>& keys) const;
    // Clicks the first button at this place of the output.
    void click(int x, int y) const;
    // Whether the session's XWayland runs with weston's window manager, which weston starts when
    // the first X client connects.
    bool xwaylandRunning() const;
    // What weston and its XWayland wrote so far, a line each, for a test that failed to tell.
    std::string log() const;

private:
    WestonSession() = default;
    static std::unique_ptr<WestonSession> startOnce(int scale, std::string& why);
    bool pointerFollows() const;
    std::unique_ptr<XServer> outer;
    std::unique_ptr<XConnection> x;
    std::filesystem::path runtime; // XDG_RUNTIME_DIR, removed at the end
    std::string socket;
    std::string xwayland;
    std::unique_ptr<Child> weston;
};

class MutterSession {
public:
    // Null, with the reason in `why`, when mutter cannot be run here.
    static std::unique_ptr<MutterSession> start(std::string& why);
    ~MutterSession();
    std::vector<std::string> variables() const;
    // Presses and releases each key (an X keysym) on the session's virtual keyboard, which the
    // compositor gives to the focused window.
    bool type(const std::vector<unsigned>& keysyms) const;

private:
    MutterSession() = default;
    // A method of mutter's remote desktop; its result, or null.
    GVariant* call(const std::string& path, const std::string& interface, const char* method,
                   GVariant* arguments) const;
    std::filesystem::path runtime;
    std::string socket;
    std::string xwayland;
    std::unique_ptr<Child> mutter;
    GDBusConnection* bus = nullptr;
    std::string remoteDesktop; // the remote desktop session's object
};

// A window manager on an X server, for as long as it is kept: "openbox" or "mutter".
class WindowManager {
public:
    static std::unique_ptr<WindowManager> start(const std::string& name, const std::string& display,
                                                std::string& why);
    ~WindowManager();

private:
    WindowManager() = default;
    std::unique_ptr<Child> manager;
};

// The pixels as a PNG file, for a person to look at.
bool savePng(const std::filesystem::path& file, const std::vector<Rgb>& pixels, int width,
             int height);
