// The thread's message queue. There is one thread, so one queue.
#include "platform/core/call_trace.h"
#include "platform/core/ending_signals.h"
#include "platform/core/records.h"

#include <deque>
#include <iterator>

namespace {

// Posted messages in the order they were posted. PeekMessageA takes the first one its filter
// matches, so a filtered peek can leave older messages ahead of the one it returns.
std::deque<MSG> queue;
// PostQuitMessage sets these two. PeekMessageA builds the WM_QUIT from them rather than finding
// one in the queue.
bool quitPending = false;
int quitCode = 0;

// Which keys are down, as the key messages taken from the queue tell.
bool keysDown[256];

// Key state follows only messages removed from the queue, so a peek without PM_REMOVE leaves
// GetKeyState unchanged. Key codes of 256 and above are ignored.
void noteKey(const MSG& message) {
    if (message.wParam >= std::size(keysDown))
        return;
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)
        keysDown[message.wParam] = true;
    else if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP)
        keysDown[message.wParam] = false;
}

// A null window matches every window's messages. A filter of 0 and 0 matches every message;
// otherwise the range includes both ends.
bool matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && message.hwnd != window)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message.message >= filterMin && message.message <= filterMax;
}

} // namespace

namespace platform {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG posted{};
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = backend::milliseconds();
    queue.push_back(posted);
}

// Waits on the backend while nothing is queued. Messages that dialogKey takes are not dispatched.
// On WM_QUIT the quit is posted again before returning, so the loop outside this one also receives
// it and ends.
void runModalLoop() {
    MSG message;
    for (;;) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            backend::waitEvents();
            continue;
        }
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!dialogKey(message))
            DispatchMessageA(&message);
    }
}

} // namespace platform

void WINAPI PostQuitMessage(int exitCode) {
    platform::noteCall("PostQuitMessage");
    quitPending = true;
    quitCode = exitCode;
}

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    platform::noteCall("PeekMessageA");
    backend::pumpEvents();
    // A pending signal's close request is queued here, before the search, so this same call can
    // return it.
    platform::deliverEndingSignal();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!matches(*it, window, filterMin, filterMax))
            continue;
        *message = *it;
        if (remove & PM_REMOVE) {
            queue.erase(it);
            // The message was copied out before the erase, so noting the key reads the copy, not
            // the erased element.
            noteKey(*message);
        }
        return TRUE;
    }
    // The quit request is a flag, not a queued message: it is delivered only once nothing else
    // is waiting, whatever the filter.
    if (!quitPending)
        return FALSE;
    *message = MSG{};
    message->message = WM_QUIT;
    message->wParam = static_cast<WPARAM>(quitCode);
    message->time = backend::milliseconds();
    if (remove & PM_REMOVE)
        quitPending = false;
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    platform::noteCall("DispatchMessageA");
    // A window with no procedure receives nothing, and the call returns 0.
    WNDPROC procedure = platform::windowProcedure(message->hwnd);
    if (procedure == nullptr)
        return 0;
    return procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

SHORT WINAPI GetKeyState(int virtualKey) {
    platform::noteCall("GetKeyState");
    // Only the down bit 0x8000 is ever reported. The low bit, which tells a toggled key, is never
    // set.
    return virtualKey >= 0 && virtualKey < int(std::size(keysDown)) && keysDown[virtualKey]
               ? SHORT(0x8000)
               : 0;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        // By default a close request destroys the window.
        DestroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // The keyboard's close command, Alt+F4, becomes the window's close request.
        if (wParam == VK_F4) {
            if (WNDPROC procedure = platform::windowProcedure(window))
                procedure(window, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}
