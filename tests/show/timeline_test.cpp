// The timeline frame by frame, with the virtual clock set to the exact millisecond: 35 pictures
// of distinct greys (slot n is grey 7n), so the colour on screen names the slot drawn.
#include "frame_stepping/output_tap.h"
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "platform/opengl.h"
#include "show/schedule.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "show/slide_in.h"
#include "show/timeline.h"
#include "tests/show/show_view.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

Rgb slotColour(int slot) {
    return {slot * 7, slot * 7, slot * 7};
}

// What a frame shows: at the centre of the view, near its right edge (where the resting
// slide-in does not reach), and the label printed.
struct Sight {
    Rgb centre;
    Rgb edge;
    std::string label;
    bool operator==(const Sight&) const = default;
};

const Sight nothing{white, white, ""};

// Where a sight's two colours are seen, in the world.
constexpr float centreAt[3] = {0, 0, -4};
constexpr float edgeAt[3] = {2.3f, 0, -4};

std::ostream& operator<<(std::ostream& out, const Sight& sight) {
    return out << "centre " << sight.centre << ", edge " << sight.edge << ", label \""
               << sight.label << "\"";
}

constexpr uint32_t startMs = 10'000;

class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testFolder("timeline");
        ASSERT_TRUE(writeShowMedia(folder, 0));
        previous = fs::current_path();
        fs::current_path(folder);
        ASSERT_TRUE(openShowView(160, 120));
        headless::setClockNanoseconds(int64_t{startMs} * 1'000'000);
        showStart("title");
        ASSERT_EQ(showStartMs, startMs);
        resetShowState();
    }

    void TearDown() override {
        headless::reset();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // One frame at show time t; its sight, and whether it posted the quit message.
    Sight frameAt(uint32_t t, bool* quit = nullptr) {
        headless::setClockNanoseconds((int64_t{startMs} + t) * 1'000'000);
        std::string label;
        {
            OutputTap printed(STDOUT_FILENO, false);
            showFrame("title");
            label = printed.take();
        }
        MSG message{};
        const bool posted = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) &&
                            message.message == WM_QUIT && message.wParam == 0;
        if (quit != nullptr)
            *quit = posted;
        else
            EXPECT_FALSE(posted) << "at " << t;
        return {seenAt(centreAt[0], centreAt[1], centreAt[2]),
                seenAt(edgeAt[0], edgeAt[1], edgeAt[2]), label};
    }

    fs::path folder;
    fs::path previous;
};

void expectSight(const Sight& seen, const Sight& expected, uint32_t t) {
    EXPECT_EQ(seen.centre, expected.centre) << "at " << t << ": " << seen;
    EXPECT_EQ(seen.edge, expected.edge) << "at " << t << ": " << seen;
    EXPECT_EQ(seen.label, expected.label) << "at " << t;
}

// Whether a frame inside a step shows what the schedule gives it. The slide-in and the flip
// move from frame to frame: their frames may show any of the pictures they move between.
bool showsStep(const Sight& seen, const ShowStep& step) {
    const Rgb backdrop = step.slot < 0 ? white : slotColour(step.slot);
    switch (step.shows) {
    case StepShows::Picture:
        return seen.centre == backdrop && seen.edge == backdrop;
    case StepShows::SlideIn:
        for (const Rgb& point : {seen.centre, seen.edge})
            if (point != backdrop && point != slotColour(7))
                return false;
        return true;
    case StepShows::Flip:
        for (const Rgb& point : {seen.centre, seen.edge})
            if (point != white && point != backdrop && point != slotColour(step.toSlot))
                return false;
        return true;
    }
    return false;
}

// The whole show frame by frame, one frame each millisecond: each frame shows what the step of
// the schedule it falls in gives, so every change falls on a time of the schedule and only there.
TEST_F(Timeline, EveryMillisecondShowsItsStepOfTheSchedule) {
    demoSystem->frameSeconds = 0.001;
    // Only the row between the two points seen is drawn: shading the rest of 132,000 frames was
    // nearly all of the test's time. The show sets no scissor, and its projection, which places
    // the points, only once.
    const Pixel centre = pixelOf(centreAt[0], centreAt[1], centreAt[2]);
    const Pixel edge = pixelOf(edgeAt[0], edgeAt[1], edgeAt[2]);
    ASSERT_EQ(centre.y, edge.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(centre.x, centre.y, edge.x - centre.x + 1, 1);
    int mismatches = 0;
    auto step = std::begin(showSchedule);
    for (uint32_t t = 0; t <= showEndMs + 1; ++t) {
        if (std::next(step) != std::end(showSchedule) && int(t) > std::next(step)->fromMs)
            ++step;
        bool quit = false;
        const Sight seen = frameAt(t, &quit);
        const bool expected = int(t) > showEndMs
                                  ? quit && seen == nothing
                                  : !quit && seen.label == step->label && showsStep(seen, *step);
        if (!expected && ++mismatches <= 5)
            ADD_FAILURE() << "at " << t << " ms: " << seen << (quit ? ", quit" : "")
                          << "; the step from " << step->fromMs << " shows slot " << step->slot
                          << " with label \"" << step->label << "\"";
    }
    EXPECT_EQ(mismatches, 0);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(Timeline, PastTheEndEveryFramePostsTheQuitMessageAndDrawsNothing) {
    for (uint32_t t : {132001u, 132002u, 140000u, 4'000'000u}) {
        bool quit = false;
        expectSight(frameAt(t, &quit), nothing, t);
        EXPECT_TRUE(quit) << "at " << t;
        EXPECT_TRUE(onlyWhite()) << "at " << t;
    }
}

TEST_F(Timeline, TransitionsUseTheirOwnFlipInstance) {
    FlipTransition* const instances[] = {&flip1, &flip2, &flip3, &flip4};
    const uint32_t insideTransition[] = {20000, 40000, 60000, 80000};
    demoSystem->frameSeconds = 0.25;
    for (int n = 0; n < 4; ++n) {
        resetShowState();
        frameAt(insideTransition[n]);
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(*instances[other] == FlipTransition{}, other != n)
                << "transition " << n + 1 << ", instance " << other + 1;
    }
}

// Each transition played at four frames a second from its first frame: its from-picture recedes
// over three frames and is edge-on at the fourth; the fifth switches with the quad off the view's
// axis; the to-picture comes back over the next three, is nearer than the near plane at the
// ninth and finishes at the tenth, after which the window shows nothing.
TEST_F(Timeline, EachTransitionFlipsFromItsFirstPictureToItsSecond) {
    enum class Centre { From, To, Nothing };
    using enum Centre;
    const Centre frames[] = {From,    From,    From,    Nothing, Nothing, To,      To,     To,
                             Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing};
    for (const ShowStep& transition : showSchedule) {
        if (transition.shows != StepShows::Flip)
            continue;
        resetShowState();
        demoSystem->frameSeconds = 0.25;
        for (size_t frame = 0; frame < std::size(frames); ++frame) {
            const uint32_t t = uint32_t(transition.fromMs) + 1 + 250 * static_cast<uint32_t>(frame);
            const Sight seen = frameAt(t);
            const Rgb expected = frames[frame] == From ? slotColour(transition.slot)
                                 : frames[frame] == To ? slotColour(transition.toSlot)
                                                       : white;
            EXPECT_EQ(seen.centre, expected) << transition.label << ", frame " << frame + 1;
            EXPECT_EQ(seen.label, transition.label) << "at " << t;
        }
    }
}

TEST_F(Timeline, FinishedTransitionDrawsNothingAndStillPrintsItsLabel) {
    demoSystem->frameSeconds = 1.0 / 60;
    flip2 = {true, 179, 0.9f}; // one frame from its end, already past the eye
    expectSight(frameAt(41000), {white, white, "trans2"}, 41000);
    EXPECT_TRUE(transitionDone);
    EXPECT_EQ(flip2, FlipTransition{}) << "back in its initial state";
    for (uint32_t t : {41017u, 42000u, 42943u}) {
        expectSight(frameAt(t), {white, white, "trans2"}, t);
        EXPECT_TRUE(onlyWhite()) << "at " << t;
        EXPECT_EQ(flip2, FlipTransition{}) << "no flip called at " << t;
    }
}

// Scenes 1 to 4 clear the flag on every frame; every other window leaves it as it is.
TEST_F(Timeline, OnlyScenesOneToFourClearTransitionDone) {
    const struct {
        uint32_t t;
        bool cleared;
    } windows[] = {{500, false},    {2000, false},   {5000, true},    {25000, true},
                   {45000, true},   {65000, true},   {20000, false},  {80000, false},
                   {84000, false},  {93800, false},  {102000, false}, {116000, false},
                   {128000, false}, {130000, false}, {132001, false}};
    for (const auto& window : windows) {
        transitionDone = true;
        bool quit = false;
        frameAt(window.t, &quit);
        EXPECT_EQ(transitionDone, !window.cleared) << "at " << window.t;
    }
}

} // namespace
