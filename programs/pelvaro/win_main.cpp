// The entry: one host with the show's settings, the show's hooks, and the run's result as the
// process's exit code.
#include "host/demo_system.h"
#include "show/show_start.h"
#include "show/timeline.h"

#include <new>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    demoSystem = new (std::nothrow) DemoSystem(640, 480, 32, 16, 1, "Pelvaro, fast-intro", "");
    if (demoSystem == nullptr) {
        MessageBoxA(nullptr, "Not enough memory to start.", "ERROR!", MB_OK | MB_ICONWARNING);
        return -1;
    }
    demoSystem->showSetupDialog = 1;
    demoSystem->initCallback = showStart;
    demoSystem->frameCallback = showFrame;
    return demoSystem->run();
}
