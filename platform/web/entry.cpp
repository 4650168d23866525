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
    // The browser has its turn before the program starts: the browser compiles main, with the
    // program the optimizer folded into it, at this first call, and that is long enough alone.
    emscripten_sleep(0);
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    std::fflush(stdout);
    runEnded();
    return result;
}
