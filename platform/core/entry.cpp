// The process entry of a program built on the platform layer.
#include "platform/core/ending_signals.h"
#include "platform/win32.h"

#include <csignal>

int main() {
    platform::catchEndingSignals();
    // The trace is the show's by-product: a reader of it that goes away must not end the show.
    std::signal(SIGPIPE, SIG_IGN);
    // The system never consults its command line: it always gets an empty one.
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}
