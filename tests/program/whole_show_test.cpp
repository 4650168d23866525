// The whole show from the program's entry to its exit code, on the virtual clock: every frame's
// time, label and effect states recorded as the host swaps it.
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "show/show_clock.h"
#include "show/slide_in.h"
#include "show/timeline.h"
#include "tests/program/show_run.h"
#include "tests/show/show_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One swapped frame as the test records it; the label is filled in after the run, by index, from
// the run's trace.
struct Frame {
    uint32_t showMs;
    std::string label;
    FlipTransition flips[4];
    SlideInState slide;
    bool transitionDone;
    bool white; // read only once a transition's flip has finished
};

// In transition order, so transitions[n] goes with flips[n].
const Window transitions[] = {labelWindow("trans1"), labelWindow("trans2"), labelWindow("trans3"),
                              labelWindow("trans4")};
const Window scene2 = labelWindow("scene2");
// From the start of scene 4 to the end of scene 5, one window for both.
const Window scenes4and5{labelWindow("scene4").from, labelWindow("scene5").to};

struct Run {
    const char* name;
    std::function<Pacing()> pacing;
    double longestFrame; // seconds; 0 where frames are irregular
};

// Lets gtest print a parameter by its name.
void PrintTo(const Run& run, std::ostream* out) {
    *out << run.name;
}

class WholeShow : public ShowFolderTest, public ::testing::WithParamInterface<Run> {
protected:
    // Runs the program's entry, recording every swapped frame: its time, effect states and label.
    int play() {
        const ShowRun run = playShow(runEntry, GetParam().pacing(), [&] {
            // Show time is the headless clock in ms less the show's start.
            Frame frame{static_cast<uint32_t>(headless::clockNanoseconds() / 1'000'000) -
                            showStartMs,
                        "",
                        {flip1, flip2, flip3, flip4},
                        slideInState,
                        transitionDone,
                        false};
            // White is read only inside a transition's window once it is done; elsewhere it stays
            // false.
            for (const Window& window : transitions)
                if (frame.transitionDone && window.holds(frame.showMs))
                    frame.white = onlyWhite();
            frames.push_back(frame);
        });
        // Labels are matched by index up to the shorter of the two lists.
        for (size_t i = 0; i < frames.size() && i < run.labels.size(); ++i)
            frames[i].label = run.labels[i];
        return run.exitCode;
    }

    std::vector<Frame> frames;
};

void expectLabelsInOrderToTheEnd(const std::vector<Frame>& frames) {
    // At least three frames, since the last two are checked below.
    ASSERT_GT(frames.size(), 2u);

    std::vector<std::string> labels;
    for (const Frame& frame : frames)
        labels.push_back(frame.label);
    EXPECT_EQ(distinctLabels(labels), showLabels);

    // The show ends on the first frame past 132 s, which draws and prints nothing.
    EXPECT_GT(frames.back().showMs, 132000u);
    EXPECT_EQ(frames.back().label, "");
    EXPECT_LE(frames[frames.size() - 2].showMs, 132000u);
    EXPECT_EQ(frames[frames.size() - 2].label, "hevet");
}

// Each transition flips once from a fresh instance, then shows only white.
void expectOneFlipPerTransition(const std::vector<Frame>& frames, double longestFrame) {
    for (int n = 0; n < 4; ++n) {
        const Window window = transitions[n];
        SCOPED_TRACE("transition " + std::to_string(n + 1));
        int finishes = 0;
        // Starts at 1 so that each frame has one before it.
        for (size_t i = 1; i < frames.size(); ++i) {
            const Frame& frame = frames[i];
            const Frame& before = frames[i - 1];
            if (!window.holds(frame.showMs))
                continue;
            EXPECT_EQ(frame.label, "trans" + std::to_string(n + 1)) << "at " << frame.showMs;
            // On the first frame inside the window, the frame before must still hold a default
            // flip.
            if (!window.holds(before.showMs)) {
                EXPECT_EQ(before.flips[n], FlipTransition{}) << "a fresh instance";
            }
            // Once done on the frame before, each later frame in the window is white with a
            // default flip.
            if (before.transitionDone) {
                EXPECT_TRUE(frame.white) << "at " << frame.showMs;
                EXPECT_EQ(frame.flips[n], FlipTransition{}) << "no flip at " << frame.showMs;
            } else if (frame.transitionDone) {
                ++finishes;
                // E.g. showMs 40100 in a window from 38000 is 2.1 s in; with steady(7) the bound
                // is 2.072 + 2/7 ≈ 2.358 s. Irregular runs pass 0 and skip the bounds.
                const double into = (frame.showMs - window.from) / 1000.0;
                if (longestFrame > 0) {
                    EXPECT_GE(into, 2.06);
                    EXPECT_LE(into, 2.072 + 2 * longestFrame);
                }
            }
        }
        // Exactly one frame per window sees the transition turn done.
        EXPECT_EQ(finishes, 1);
    }
}

void expectSlideInToMoveInSceneTwoOnly(const std::vector<Frame>& frames) {
    std::vector<SlideInState> inScene2;
    std::vector<SlideInState> later;
    for (const Frame& frame : frames) {
        // Up to scene 2's start the slide stays at its start of 5.
        if (frame.showMs <= scene2.from) {
            EXPECT_EQ(frame.slide.x, 5.0f) << "untouched before scene 2, at " << frame.showMs;
        }
        if (scene2.holds(frame.showMs))
            inScene2.push_back(frame.slide);
        if (scenes4and5.holds(frame.showMs))
            later.push_back(frame.slide);
    }
    ASSERT_FALSE(inScene2.empty());
    ASSERT_FALSE(later.empty());
    // The slide moves from its first frame in scene 2 and has arrived, below 0, by its last.
    EXPECT_FALSE(inScene2.front().arrived);
    EXPECT_LT(inScene2.front().x, 5.0f);
    EXPECT_TRUE(inScene2.back().arrived);
    EXPECT_LT(inScene2.back().x, 0.0f);
    // Through scenes 4 and 5 the slide stays where it arrived.
    for (const SlideInState& state : later) {
        EXPECT_TRUE(state.arrived);
        EXPECT_EQ(state.x, inScene2.back().x);
    }
}

TEST_P(WholeShow, PlaysFromTheEntryToItsEnd) {
    ASSERT_EQ(play(), 0);
    EXPECT_TRUE(headless::messageBoxes().empty());
    expectLabelsInOrderToTheEnd(frames);
    expectOneFlipPerTransition(frames, GetParam().longestFrame);
    expectSlideInToMoveInSceneTwoOnly(frames);
}

// Each run's name names its test; the irregular seed is fixed, so its frame times repeat.
INSTANTIATE_TEST_SUITE_P(Pacings, WholeShow,
                         ::testing::Values(Run{"Steady60", [] { return steady(60); }, 1.0 / 60},
                                           Run{"Steady7", [] { return steady(7); }, 1.0 / 7},
                                           Run{"Irregular", [] { return irregular(20261212); }, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
