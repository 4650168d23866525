#include "platform/core/ending_signals.h"

#include "platform/core/records.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t pending = 0;

void onSignal(int) {
    pending = 1;
}

} // namespace

namespace platform {

void catchEndingSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A process that does not end on the first signal still ends on the next.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool endingSignalPending() {
    return pending != 0;
}

void deliverEndingSignal() {
    if (pending == 0)
        return;
    HWND window = focusedWindow();
    if (window == nullptr && !liveWindows().empty())
        window = liveWindows().back();
    if (window == nullptr)
        return;
    // A control's window is not what closes: its dialog is.
    while (window->parent != nullptr)
        window = window->parent;
    pending = 0;
    postMessage(window, WM_CLOSE, 0, 0);
}

} // namespace platform
