// What the parts of the desktop backend share: the display, SDL's video and GTK, each brought up
// on first use, and the windows that exist.
#pragma once

#include "platform/win32.h"

#include <X11/Xlib.h>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace desktop {

// Whether the program runs in a Wayland session (WAYLAND_DISPLAY is set).
bool waylandSession();
// Whether there is a display to try; when there is none, says once on standard error why.
bool displayReady();
// Says once, on standard error, that there is no usable display and why.
void reportNoDisplay(const char* why);
// The layer's own connection to the X server, for its screen modes, or null.
Display* xDisplay();

// SDL's video; false when it cannot be had.
bool videoReady();
// Whether SDL's video is on Wayland, where no client sets the display's mode.
bool videoOnWayland();
// GTK; false when it cannot be had.
bool gtkReady();
// Whether GTK and SDL's video are both on the same X server, where X's own calls reach both.
bool bothOnX();

// The size the program draws at fullscreen where the display's mode cannot be set, as if it had
// been: a borderless window that covers this size is shown over the whole output instead, scaled
// with its shape kept. Width 0: none.
void emulateMode(int width, int height);

// The record behind an SDL window id, or null.
HWND windowForId(unsigned id);
// The X window of the newest visible window of ours, or 0 when it is not an X window: a box
// stays above it.
Window topXWindow();
// Gives the keyboard back to the newest visible window of ours, as after a box.
void focusTopWindow();
// Hands X the titles set since it last got one, once their time has come.
void sendWaitingTitles();

// The GTK window takes the keyboard whenever it comes on screen, as a window the viewer must
// answer.
void takeKeyboardWhenMapped(GtkWidget* window);

// The open dialog's own window, or null when the handle is not that dialog.
GtkWindow* dialogWindow(HWND dialog);
// While a dialog is open, runs GTK's pending events (first waiting for one, if asked) and
// returns true; false when no dialog is open.
bool pumpDialog(bool wait);

} // namespace desktop
