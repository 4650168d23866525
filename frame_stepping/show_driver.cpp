/*
 * Plays the show frame by frame on the headless machine. driveShow hooks every buffer swap, runs
 * the entry and unhooks afterwards. It keeps the drive in a file-level pointer so that
 * startShowOnTime, the host's init callback, can set the clock to pacing(0) once the show starts.
 * At each swap, the output taken since the previous swap is split into whole lines and a trailing
 * label for onFrame, and the clock moves to the next frame's time.
 */
#include "frame_stepping/show_driver.h"

#include "frame_stepping/output_tap.h"
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "frame_stepping/frame_clock.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "show/timeline.h"

#include <unistd.h>

namespace {

// The drive under way; the host's hooks are plain functions, so they find it here.
const ShowDrive* current = nullptr;

int64_t showStartNanoseconds() {
    return int64_t{showStartMs} * nanosecondsPerMs;
}

void startShowOnTime(const char* title) {
    showStart(title);
    // Only a drive under way moves the clock here; the program's own entry leaves it alone.
    if (current != nullptr)
        headless::setClockNanoseconds(showStartNanoseconds() + current->pacing(0));
}

} // namespace

int driveShow(const ShowDrive& drive, const std::function<int()>& entry, std::string* trailing) {
    current = &drive;
    headless::setClockNanoseconds(30'000 * nanosecondsPerMs);
    OutputTap output(STDOUT_FILENO, drive.passOutputOn);
    int64_t frames = 0;
    headless::onSwap([&](HWND) {
        const std::string text = output.take();
        // rfind gives npos when there is no line break, and npos + 1 wraps to 0, so everything
        // becomes the label; for "a\nb" cut is 2, giving lines "a\n" and label "b".
        const size_t cut = text.rfind('\n') + 1; // 0 when there is no line
        const DrivenFrame frame{frames, headless::clockNanoseconds() - showStartNanoseconds(),
                                text.substr(0, cut), text.substr(cut)};
        ++frames;
        // A false answer posts the quit and returns before the clock is moved on.
        if (drive.onFrame && !drive.onFrame(frame))
            return PostQuitMessage(0);
        // frames was already counted up, so this is the time wanted for the frame after the one
        // just reported.
        headless::setClockNanoseconds(showStartNanoseconds() + drive.pacing(frames));
    });
    const int result = entry();
    headless::onSwap(nullptr);
    current = nullptr;
    if (trailing != nullptr)
        *trailing = output.take();
    return result;
}

int runHostAt(uint32_t width, uint32_t height, bool fullscreen, DemoCallback frameHook) {
    demoSystem =
        new DemoSystem(width, height, 32, 16, fullscreen ? 1 : 0, "Pelvaro, fast-intro", "");
    demoSystem->showSetupDialog = 0;
    demoSystem->initCallback = startShowOnTime;
    demoSystem->frameCallback = frameHook;
    return demoSystem->run();
}
