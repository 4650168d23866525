// The display the backend works on: a Wayland session's compositor, else the X server. GTK and
// SDL each pick theirs, and a user's GDK_BACKEND or SDL_VIDEODRIVER holds; the layer checks once
// that there is one, and says so when there is none.
#include "platform/desktop/desktop.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace desktop {
namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

void reportNoDisplay(const char* why) {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr, "pelvaro: no display (%s): no window, screen mode or message box\n", why);
}

bool waylandSession() {
    return isSet("WAYLAND_DISPLAY");
}

bool displayReady() {
    static const bool ready = [] {
        // In a Wayland session GTK and SDL find the compositor, or fall back to X, themselves.
        if (waylandSession())
            return true;
        if (!isSet("DISPLAY")) {
            reportNoDisplay("neither WAYLAND_DISPLAY nor DISPLAY is set");
            return false;
        }
        if (xDisplay() != nullptr)
            return true;
        reportNoDisplay(("cannot open X display " + std::string(XDisplayName(nullptr))).c_str());
        return false;
    }();
    return ready;
}

Display* xDisplay() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

bool gtkReady() {
    static const bool ready = [] {
        if (!displayReady())
            return false;
        // GTK would otherwise switch the process to the user's locale, and printf's decimal
        // point with it.
        gtk_disable_setlocale();
        if (gtk_init_check(nullptr, nullptr))
            return true;
        reportNoDisplay("GTK cannot open the display");
        return false;
    }();
    return ready;
}

} // namespace desktop
