/*
 * Answers the desktop tests' questions about an X server through one Xlib connection of their own:
 * which window carries a title, where it lies, whether it has the keyboard, what the screen shows,
 * and how many maps and title changes have come. Window lookups walk the window tree down from the
 * root. Pixel reads go through the root window in screen coordinates, so area's result can go
 * straight to pixels or shareOf. Counting maps or titles needs the matching watch call first: it
 * selects the events and drops any already queued, and each count call then drains new ones into a
 * running total.
 */
#include "tests/support/desktop/x_screen.h"
#include "tests/support/desktop/processes.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <regex>

namespace {

// Windows of the program watched may go while the test looks at them: a request about one that
// is gone fails, and the test reads that as no window, not as the end of the test.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

XConnection::XConnection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    // Xlib's error handler is process-wide, so X errors on every display of the process are
    // swallowed from here on, and a failed request just leaves its outputs as the caller set them.
    XSetErrorHandler(ignoreError);
}

XConnection::~XConnection() {
    // A failed XOpenDisplay leaves display null, which open() reports, and then there is nothing
    // to close.
    if (display != nullptr)
        XCloseDisplay(display);
}

// The viewable window with this title at or below the window: a window manager puts a frame of
// its own around a top-level window.
Window findBelow(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    XWindowAttributes attributes;
    // XFetchName can leave the name null, for instance when the window has none; the check keeps
    // the comparison off a null pointer.
    const bool named = XFetchName(display, window, &name) && name != nullptr && title == name;
    XFree(name);
    if (named && XGetWindowAttributes(display, window, &attributes) &&
        attributes.map_state == IsViewable)
        return window;
    // Otherwise the children are searched depth first in the order XQueryTree gives them, and the
    // first match anywhere below wins.
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // The found == 0 test stops the loop as soon as one subtree has yielded the window.
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = findBelow(display, children[i], title);
    XFree(children);
    return found;
}

XWindow XConnection::findWindow(const std::string& title) const {
    return findBelow(display, DefaultRootWindow(display), title);
}

bool XConnection::hasFocus(XWindow window) const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // A toolkit may give the keyboard to a window of its own inside the one that it has.
    while (focus != window && focus != None && focus != PointerRoot) {
        Window root, parent;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        XFree(children);
        focus = parent == root ? None : parent;
    }
    return focus == window;
}

Area XConnection::area(XWindow window) const {
    XWindowAttributes attributes{};
    // Width and height come from the attributes; the position is the window's own origin
    // translated to root, that is screen, coordinates. A window that is gone leaves the zeroed
    // attributes and gives a 0 by 0 area.
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

void XConnection::requestClose(XWindow window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The second data word carries the time stamp of the request; CurrentTime stands for no
    // particular time.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the window's owning client only; the flush sends it now
    // rather than whenever the connection next flushes.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool XConnection::cursorHidden() const {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (cursor == nullptr)
        return false;
    bool clear = true;
    // In XFixes' ARGB cursor image the top byte of each pixel is alpha, so the cursor counts as
    // hidden only when every pixel is fully transparent; a 0 by 0 image also counts as hidden.
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        clear = clear && (cursor->pixels[i] >> 24) == 0;
    XFree(cursor);
    return clear;
}

std::vector<Rgb> XConnection::pixels(const Area& area) const {
    // Read from the root window, so the area is in screen coordinates and takes in whatever covers
    // the window there.
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    // Filled row by row, so pixel (x, y) lands at index y * width + x.
    std::vector<Rgb> rows;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The servers the tests start are TrueColor at 24 bits: eight bits a channel.
            rows.push_back({static_cast<int>((pixel >> 16) & 0xff),
                            static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)});
        }
    XDestroyImage(image);
    return rows;
}

double XConnection::shareOf(const Area& area, const std::function<bool(Rgb)>& test) const {
    const std::vector<Rgb> all = pixels(area);
    if (all.empty())
        return 0.0;
    // Example: 300 passing pixels of a 20 by 20 area give 300 / 400 = 0.75; an unreadable area
    // gives 0.
    return static_cast<double>(std::count_if(all.begin(), all.end(), test)) / all.size();
}

void XConnection::watchMaps() {
    // SubstructureNotify on the root reports MapNotify for the root's own children only, so
    // windows mapped deeper in the tree are not counted.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // Discarding the queue keeps events from before the watch out of the count.
    XSync(display, True);
}

int XConnection::windowsMapped() {
    // The round trip makes sure every event the server has sent so far is in the queue before it
    // is searched. The total carries over between calls, so each call returns at least what the
    // previous one did.
    XSync(display, False);
    XEvent event;
    while (XCheckTypedEvent(display, MapNotify, &event))
        ++maps;
    return maps;
}

void XConnection::watchTitle(XWindow window) {
    XSelectInput(display, window, PropertyChangeMask);
    XSync(display, True);
}

int XConnection::titlesSet() {
    XSync(display, False);
    XEvent event;
    while (XCheckTypedEvent(display, PropertyNotify, &event))
        if (event.xproperty.atom == XA_WM_NAME)
            ++titles;
    return titles;
}

std::optional<std::string> screenSize(const std::string& display) {
    const std::string report = runProgram({"xrandr", "--current"}, display.c_str());
    std::smatch found;
    // xrandr reports the current mode as "current W x H" on its screen line, so "current 1024 x
    // 768" gives "1024x768"; output without that phrase gives nothing.
    if (!std::regex_search(report, found, std::regex(R"(current (\d+) x (\d+))")))
        return std::nullopt;
    return found[1].str() + "x" + found[2].str();
}
