// The contract between the portable core and a backend. The core keeps the platform's records
// (classes, windows, the message queue, device contexts) and turns every operation into these few
// native calls. A backend is one static library that defines all of them; which one a program
// gets is decided by what it links.
#pragma once

#include "platform/opengl.h"
#include "platform/resources.h"
#include "platform/win32.h"

#include <cstdint>
#include <string>
#include <vector>

namespace backend {

struct NativeWindow;
struct NativeContext;
struct NativeDialog;

// A pixel format the backend can give a window.
struct PixelFormat {
    int colourBits; // red + green + blue + alpha
    int alphaBits;
    int depthBits;
    bool doubleBuffer;
};

// Windows. The window is made hidden; it shows nothing before showWindow. A null result means
// no native window can be had (no display, say) and makes CreateWindowExA fail.
NativeWindow* createWindow(HWND window);
void destroyWindow(NativeWindow* window);
void showWindow(NativeWindow* window, bool visible);
void setWindowTitle(NativeWindow* window, const char* title);
// Whether the window can be drawn to; false makes GetDC fail.
bool acquireDrawable(NativeWindow* window);

// Formats in a fixed order: ChoosePixelFormat's result is an index into this list plus one.
const std::vector<PixelFormat>& pixelFormats();
bool setPixelFormat(NativeWindow* window, const PixelFormat& format);
NativeContext* createContext(NativeWindow* window);
// A null context releases the thread's current one.
bool makeCurrent(NativeWindow* window, NativeContext* context);
void deleteContext(NativeContext* context);
void swapBuffers(NativeWindow* window);

// Returns a DISP_CHANGE_ value. The change lasts until restoreDisplayMode or the process's end,
// however the process ends.
LONG changeDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);
void restoreDisplayMode();
void setCursorVisible(bool visible);

// A modal dialog laid out from its template, with one native control per item, in the
// template's order; hidden until showDialog. Null when no dialog can be shown. Clicks on a
// control arrive as BM_CLICK posted to it, keys as key messages posted to the dialog, and the
// close request as WM_CLOSE.
NativeDialog* createDialog(HWND dialog, const DialogTemplate& layout,
                           const std::vector<HWND>& controls);
void showDialog(NativeDialog* dialog);
void destroyDialog(NativeDialog* dialog);
// The control at this place in the template shows this check state, or takes the keyboard.
void showCheck(NativeDialog* dialog, size_t control, UINT state);
void showFocus(NativeDialog* dialog, size_t control);

// Blocks until dismissed; returns the button pressed (IDOK ...) or 0 when no box can be shown.
int messageBox(HWND owner, const char* text, const char* caption, UINT type);

// Turns pending native input into posted messages (platform::postMessage).
void pumpEvents();
// Blocks until native input may be pending; for modal loops.
void waitEvents();

int64_t counterFrequency();
int64_t counter();
uint32_t milliseconds();

} // namespace backend

namespace platform {

// Queues a message for a window of the thread, as input arriving from the backend does.
void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The procedure of the window's class, or null when the window does not exist.
WNDPROC windowProcedure(HWND window);

// A modal loop such as a dialog's: dispatches messages until it takes WM_QUIT, which it leaves
// queued for the caller's own loop, as the platform does. Keys meant for an open dialog go to
// the dialog manager instead.
void runModalLoop();

// The dialog manager's keyboard: true when the message was a key for an open dialog, which it
// has handled (Escape, Return, Tab, Space, mnemonics, Alt+F4).
bool dialogKey(const MSG& message);
// The letter a control's caption marks with '&' for the dialog manager, or 0; "&&" is a plain '&'.
int mnemonic(const std::string& caption);

// A resource of the program, or null.
const Resource* findResource(LPCSTR type, LPCSTR name);

// A bitmap resource's pixels as RGB rows, top row first; empty when the data is not a bitmap
// the layer reads (16 or 32 bits with colour masks).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};
Pixels bitmapPixels(LPCSTR name);
} // namespace platform
