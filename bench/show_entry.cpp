// The show as the program runs it, past the setup dialog: the screen mode comes from the command
// line, and each frame is timed as SDL hands it to X.
#include "bench/measure.h"
#include "host/demo_system.h"
#include "show/show_start.h"
#include "show/timeline.h"

#include <SDL.h>

namespace {

BenchOptions options;

} // namespace

// Linked in place of SDL's own with --wrap, so that the platform layer is the program's own.
extern "C" void __real_SDL_GL_SwapWindow(SDL_Window* window);
extern "C" void __wrap_SDL_GL_SwapWindow(SDL_Window* window) {
    __real_SDL_GL_SwapWindow(window);
    frameShown(options);
}

int main(int argc, char** argv) {
    if (!parseBenchOptions(argc, argv, options))
        return 2;
    demoSystem = new DemoSystem(uint32_t(options.width), uint32_t(options.height), 32, 16,
                                options.fullscreen ? 1 : 0, "Pelvaro, fast-intro", "");
    demoSystem->showSetupDialog = options.setupDialog ? 1 : 0;
    demoSystem->initCallback = [](const char* title) {
        showStart(title);
        showStarted();
    };
    demoSystem->frameCallback = showFrame;
    const int32_t result = demoSystem->run();
    if (options.mode == BenchOptions::frameTimes && !writeFrameTimes(options.timesFile))
        return 1;
    return result;
}
