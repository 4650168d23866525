// The page's program: main() calls WinMain, and the page learns how the run ended, for a page
// does not end with its program.
#include "platform/win32.h"

#include <emscripten.h>

#include <cstdio>

namespace {

EM_JS(void, runEnded, (), { Pelvaro.ended(); });

} // namespace

int main() {
    // The system never consults its command line: it always gets an empty one.
    char commandLine[] = "";
    // The browser has its turn between the runtime's set-up and the program's start, so that
    // neither holds the page for long.
    emscripten_sleep(0);
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    std::fflush(stdout);
    runEnded();
    return result;
}
