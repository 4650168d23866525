// The video's frames replayed without drawing: the effects' states and the pixels of a frame drawn
// after a replay against the same frame of the show played frame by frame at 60 a second.
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "frame_stepping/frame_replay.h"
#include "show/schedule.h"
#include "show/slide_in.h"
#include "show/timeline.h"
#include "tests/program/show_run.h"
#include "tests/show/show_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <vector>

namespace {

struct EffectStates {
    FlipTransition flips[4];
    SlideInState slide;
    bool transitionDone;
    bool operator==(const EffectStates& other) const {
        return std::ranges::equal(flips, other.flips) && slide.x == other.slide.x &&
               slide.arrived == other.slide.arrived && transitionDone == other.transitionDone;
    }
};

EffectStates effectStates() {
    return {{flip1, flip2, flip3, flip4}, slideInState, transitionDone};
}

void PrintTo(const EffectStates& states, std::ostream* out) {
    for (const FlipTransition& flip : states.flips)
        *out << flip << " ";
    *out << "slide {" << states.slide.x << ", " << states.slide.arrived << "} done "
         << states.transitionDone;
}

bool inFlip(int64_t nanoseconds) {
    const int64_t ms = nanoseconds / 1'000'000;
    return std::ranges::any_of(std::views::iota(size_t{0}, std::size(showSchedule)), [&](size_t i) {
        return showSchedule[i].shows == StepShows::Flip && ms > showSchedule[i].fromMs &&
               ms <= stepEndMs(i);
    });
}

// Every frame of the video, or only these; the driver asks for the time of the frame after the
// last, which the run never draws.
Pacing videoFrames(std::vector<int64_t> numbers = {}) {
    return [numbers](int64_t k) {
        const size_t last = numbers.size() - 1;
        return frameNanoseconds(numbers.empty() ? k : numbers[std::min(size_t(k), last)],
                                sixtyPerSecond);
    };
}

using FrameReplay = ShowFolderTest;

TEST_F(FrameReplay, EveryFrameOfTheVideoLeavesTheEffectsAsTheReplayDoes) {
    std::vector<EffectStates> afterFrame;
    std::vector<double> measured;
    const ShowRun run = playShow(runEntry, videoFrames(), [&] {
        afterFrame.push_back(effectStates());
        measured.push_back(demoSystem->frameSeconds);
    });
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GT(afterFrame.size(), size_t{7900});
    for (size_t n = 0; n < afterFrame.size(); ++n) {
        ASSERT_EQ(measured[n], measuredFrameSeconds(int64_t(n), sixtyPerSecond)) << "frame " << n;
        replayFramesBefore(int64_t(n) + 1, sixtyPerSecond);
        EffectStates replayed = effectStates();
        // Outside a flip nothing reads whether one has finished.
        if (!inFlip(frameNanoseconds(int64_t(n), sixtyPerSecond)))
            replayed.transitionDone = afterFrame[n].transitionDone;
        ASSERT_EQ(replayed, afterFrame[n]) << "after frame " << n;
    }
}

// The frame being drawn in the run of chosen frames.
std::vector<int64_t> chosen;
size_t drawn = 0;

void drawChosenFrame(const char* title) {
    drawFrameAsTheVideo(chosen[drawn], sixtyPerSecond, title);
}

TEST_F(FrameReplay, FramesDrawnAfterAReplayAreTheVideosPixels) {
    // Through each flip, before and after it finishes, and through the slide-in as it comes and
    // where it rests in scenes 4 and 5.
    chosen.clear();
    for (int ms : {20000, 20900, 21500, 22300, 23500, 24100, 41000, 60500, 63000, 80000, 86000})
        chosen.push_back(frameAt(ms * int64_t{1'000'000}, sixtyPerSecond));
    std::vector<std::vector<uint8_t>> video;
    playShow([] { return runHostAt(64, 48, false); }, videoFrames(),
             [&] {
                 const int64_t n = int64_t(video.size());
                 video.push_back(std::ranges::binary_search(chosen, n) ? headless::readFrame()
                                                                       : std::vector<uint8_t>());
             });
    forgetShow();

    drawn = 0;
    std::vector<std::vector<uint8_t>> replayed;
    playShow([] { return runHostAt(64, 48, false, drawChosenFrame); }, videoFrames(chosen),
             [&] {
                 replayed.push_back(headless::readFrame());
                 if (++drawn == chosen.size())
                     PostQuitMessage(0);
             });
    ASSERT_EQ(replayed.size(), chosen.size());
    for (size_t k = 0; k < chosen.size(); ++k) {
        const std::vector<uint8_t>& frame = video[size_t(chosen[k])];
        EXPECT_FALSE(frame.empty());
        EXPECT_TRUE(replayed[k] == frame) << "frame " << chosen[k];
    }
}

} // namespace
