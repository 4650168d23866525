#include "frame_stepping/frame_replay.h"

#include "host/demo_system.h"
#include "frame_stepping/frame_clock.h"
#include "show/schedule.h"
#include "show/slide_in.h"
#include "show/timeline.h"

#include <algorithm>
#include <iterator>

namespace {

FlipTransition& flipOf(const ShowStep* step) {
    FlipTransition* flips[] = {&flip1, &flip2, &flip3, &flip4};
    const auto before = std::count_if(std::begin(showSchedule), step,
                                      [](const ShowStep& s) { return s.shows == StepShows::Flip; });
    return *flips[before];
}

void replayFrame(int64_t ms, double seconds) {
    if (ms > showEndMs)
        return;
    const ShowStep* step = &showSchedule[stepIndexAt(ms)];
    switch (step->shows) {
    case StepShows::Flip:
        if (!transitionDone) {
            FlipTransition& flip = flipOf(step);
            if (moveFlip(flip, seconds).finished) {
                flip = FlipTransition{};
                transitionDone = true;
            }
        }
        break;
    case StepShows::SlideIn:
        moveSlideIn(seconds);
        [[fallthrough]];
    case StepShows::Picture:
        // The timeline clears it on every frame of scenes 1 to 4 only, but nothing reads it
        // outside a flip, and every flip follows one of those scenes: clearing it on every frame
        // between flips comes to the same.
        transitionDone = false;
        break;
    }
}

} // namespace

void replayFramesBefore(int64_t n, FrameRate rate) {
    flip1 = flip2 = flip3 = flip4 = FlipTransition{};
    slideInState = SlideInState{};
    transitionDone = false;
    for (int64_t frame = 0; frame < n; ++frame)
        replayFrame(frameNanoseconds(frame, rate) / nanosecondsPerMs,
                    measuredFrameSeconds(frame, rate));
}

void drawFrameAsTheVideo(int64_t n, FrameRate rate, const char* title) {
    replayFramesBefore(n, rate);
    demoSystem->frameSeconds = measuredFrameSeconds(n, rate);
    showFrame(title);
}
