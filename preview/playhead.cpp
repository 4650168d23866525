#include "preview/playhead.h"

#include "frame_stepping/frame_clock.h"
#include "show/schedule.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int stepCount = int(std::size(showSchedule));

// The first whole millisecond at which frame n is on screen.
int64_t firstMsOf(int64_t n) {
    return (frameNanoseconds(n, sixtyPerSecond) + nanosecondsPerMs - 1) / nanosecondsPerMs;
}

} // namespace

int stepAt(int64_t showMs) {
    // A frame shows the step whose start its whole milliseconds are past.
    const int64_t drawnAt =
        frameNanoseconds(frameAt(showMs * nanosecondsPerMs, sixtyPerSecond), sixtyPerSecond) /
        nanosecondsPerMs;
    return int(stepIndexAt(drawnAt));
}

int64_t stepShownFromMs(int step) {
    if (step == 0)
        return 0;
    const int64_t fromMs = showSchedule[step].fromMs;
    int64_t n = frameAt(fromMs * nanosecondsPerMs, sixtyPerSecond);
    while (frameNanoseconds(n, sixtyPerSecond) / nanosecondsPerMs <= fromMs)
        ++n;
    return firstMsOf(n);
}

void seek(Playhead& playhead, double showMs) {
    playhead.showMs = std::clamp(showMs, 0.0, double(showEndMs));
}

void advance(Playhead& playhead, double wallMs) {
    if (playhead.paused)
        return;
    double next = playhead.showMs + wallMs * playhead.speed;
    if (playhead.loopStep >= 0) {
        const int64_t end = playhead.loopStep + 1 < stepCount
                                ? stepShownFromMs(playhead.loopStep + 1)
                                : showEndMs + 1;
        const int64_t start = stepShownFromMs(playhead.loopStep);
        if (next >= double(end))
            next = double(start) + std::fmod(next - double(start), double(end - start));
    }
    seek(playhead, next);
    if (playhead.showMs >= double(showEndMs))
        playhead.paused = true;
}

int64_t frameOnScreen(const Playhead& playhead) {
    // To the microsecond: a playhead moved on by measured frame times stands a counter tick
    // either side of a frame's start, and at 60 frames a second on the display it is that frame.
    return frameAt(std::llround(playhead.showMs * 1000) * 1000, sixtyPerSecond);
}

bool pressKey(Playhead& playhead, WPARAM key, bool shift) {
    const int step = stepAt(int64_t(playhead.showMs));
    const double along = shift ? 10'000 : 1'000;
    switch (key) {
    case VK_SPACE:
        playhead.paused = !playhead.paused;
        break;
    case VK_LEFT:
        seek(playhead, playhead.showMs - along);
        break;
    case VK_RIGHT:
        seek(playhead, playhead.showMs + along);
        break;
    case 0x21: // Page Up: the step before's start, or this step's when already at it
        seek(playhead, double(stepShownFromMs(std::max(0, step - 1))));
        break;
    case 0x22: // Page Down
        if (step + 1 < stepCount)
            seek(playhead, double(stepShownFromMs(step + 1)));
        break;
    case 0x24: // Home
        seek(playhead, 0);
        break;
    case 0xBE: // the full stop: a frame on, paused
    case 0xBC: // the comma: a frame back
        if (playhead.paused) {
            const int64_t n = frameOnScreen(playhead) + (key == 0xBE ? 1 : -1);
            seek(playhead, double(firstMsOf(std::max<int64_t>(0, n))));
        }
        break;
    case 'L':
        playhead.loopStep = playhead.loopStep >= 0 ? -1 : step;
        break;
    case '1':
    case '2':
    case '3':
    case '4': {
        constexpr double speeds[] = {0.25, 0.5, 1, 2};
        playhead.speed = speeds[key - '1'];
        break;
    }
    default:
        return false;
    }
    return true;
}
