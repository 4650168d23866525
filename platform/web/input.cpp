// Keys and clicks the page has queued, posted as the platform's messages: keys as key-down and
// key-up with virtual-key codes (system keys while Alt is held) to the open dialog or else the
// show's window, clicks on a dialog's control as BM_CLICK to that control.
#include "platform/web/web.h"

#include <emscripten.h>

namespace {

enum Kind { Key = 1, Click = 2 };

// Fills event with three numbers: the kind, then the message and key, or the dialog and place.
EM_JS(int, takeInput, (int* event), {
    const next = Pelvaro.input.take();
    if (!next)
        return 0;
    HEAP32.set(next, event >> 2);
    return 1;
});

EM_ASYNC_JS(void, awaitInput, (), { await Pelvaro.input.wait(); });

HWND keyTarget() {
    if (HWND dialog = web::dialogWindow())
        return dialog;
    if (HWND focused = platform::focusedWindow())
        return focused;
    const auto& windows = platform::liveWindows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if ((*window)->native != nullptr)
            return *window;
    return nullptr;
}

} // namespace

namespace backend {

void pumpEvents() {
    int event[3];
    while (takeInput(event)) {
        if (event[0] == Key) {
            if (HWND window = keyTarget())
                platform::postMessage(window, static_cast<UINT>(event[1]),
                                      static_cast<WPARAM>(event[2]), 0);
        } else if (event[0] == Click) {
            if (HWND control = web::dialogControl(event[1], event[2]))
                platform::postMessage(control, BM_CLICK, 0, 0);
        }
    }
}

void waitEvents() {
    // Only the page posts while the program waits: it has one thread, no timers and no signals.
    awaitInput();
}

} // namespace backend
