// The timeline frame by frame, with the virtual clock set to the exact millisecond: 35 pictures
// of distinct greys (slot n is grey 7n), so the colour on screen names the slot drawn.
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "show/slide_in.h"
#include "show/timeline.h"
#include "tests/show/show_media.h"
#include "tests/show/show_view.h"

#include <gtest/gtest.h>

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
};

Sight plain(int slot, const char* label = "") {
    return {slotColour(slot), slotColour(slot), label};
}
Sight slideInOver(int backdrop, const char* label) {
    return {slotColour(7), slotColour(backdrop), label};
}
Sight slideInAlone(const char* label) {
    return {slotColour(7), white, label};
}
// The first frame of a flip: the from-picture a little turned, narrower than the view.
Sight flipFrom(int slot, const char* label) {
    return {slotColour(slot), white, label};
}
const Sight nothing{white, white, ""};

std::ostream& operator<<(std::ostream& out, const Sight& sight) {
    return out << "centre " << sight.centre << ", edge " << sight.edge << ", label \""
               << sight.label << "\"";
}

constexpr uint32_t startMs = 10'000;

class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("pelvaro-timeline-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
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
        ::testing::internal::CaptureStdout();
        showFrame("title");
        const std::string label = ::testing::internal::GetCapturedStdout();
        MSG message{};
        const bool posted = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) &&
                            message.message == WM_QUIT && message.wParam == 0;
        if (quit != nullptr)
            *quit = posted;
        else
            EXPECT_FALSE(posted) << "at " << t;
        return {seenAt(0, 0, -4), seenAt(2.3f, 0, -4), label};
    }

    fs::path folder;
    fs::path previous;
};

void expectSight(const Sight& seen, const Sight& expected, uint32_t t) {
    EXPECT_EQ(seen.centre, expected.centre) << "at " << t << ": " << seen;
    EXPECT_EQ(seen.edge, expected.edge) << "at " << t << ": " << seen;
    EXPECT_EQ(seen.label, expected.label) << "at " << t;
}

// Every threshold of the schedule: what shows at it and one millisecond later. Flips start
// fresh and move by a quarter second; the slide-in rests just left of the centre.
struct Row {
    uint32_t t;
    Sight at;
    Sight after;
};

const Row rows[] = {
    // Windows.
    {0, plain(0, "default"), plain(0, "default")},
    {1288, plain(0, "default"), plain(1, "retten er satt")},
    {3915, plain(1, "retten er satt"), plain(2, "scene1")},
    {19570, plain(6, "scene1"), flipFrom(4, "trans1")},
    {23396, flipFrom(4, "trans1"), slideInOver(6, "scene2")},
    {39085, plain(10, "scene2"), flipFrom(5, "trans2")},
    {42943, flipFrom(5, "trans2"), plain(11, "scene3")},
    {58593, plain(15, "scene3"), flipFrom(4, "trans3")},
    {62460, flipFrom(4, "trans3"), slideInOver(15, "scene4")},
    {78129, plain(10, "scene4"), flipFrom(5, "trans4")},
    {81970, flipFrom(5, "trans4"), plain(33, "scene5")},
    {101966, plain(32, "scene5"), plain(16)},
    {103500, plain(16), plain(17)},
    {105871, plain(17), plain(18)},
    {107400, plain(18), plain(19)},
    {109831, plain(19), plain(21)},
    {111350, plain(21), plain(22)},
    {113681, plain(22), plain(23, "ja4")},
    {115000, plain(23, "ja4"), plain(24, "ja4")},
    {117593, plain(24, "ja4"), plain(25, "ja5")},
    {119000, plain(25, "ja5"), plain(26, "ja5")},
    {121495, plain(26, "ja5"), plain(27, "ja6")},
    {123000, plain(27, "ja6"), plain(28, "ja6")},
    {126863, plain(28, "ja6"), plain(20, "nei")},
    {129296, plain(20, "nei"), plain(29, "hevet")},
    {132000, plain(29, "hevet"), nothing},
    // Scene 1.
    {6915, plain(2, "scene1"), plain(3, "scene1")},
    {9915, plain(3, "scene1"), plain(30, "scene1")},
    {10415, plain(30, "scene1"), plain(31, "scene1")},
    {10915, plain(31, "scene1"), plain(30, "scene1")},
    {11415, plain(30, "scene1"), plain(31, "scene1")},
    {11915, plain(31, "scene1"), plain(30, "scene1")},
    {12415, plain(30, "scene1"), plain(31, "scene1")},
    {14915, plain(31, "scene1"), plain(6, "scene1")},
    // Scene 2.
    {27396, slideInOver(6, "scene2"), plain(8, "scene2")},
    {31000, plain(8, "scene2"), plain(9, "scene2")},
    {36000, plain(9, "scene2"), plain(10, "scene2")},
    // Scene 3.
    {45000, plain(11, "scene3"), plain(12, "scene3")},
    {48000, plain(12, "scene3"), plain(13, "scene3")},
    {50000, plain(13, "scene3"), plain(14, "scene3")},
    {53000, plain(14, "scene3"), plain(31, "scene3")},
    {53400, plain(31, "scene3"), plain(30, "scene3")},
    {53800, plain(30, "scene3"), plain(31, "scene3")},
    {54200, plain(31, "scene3"), plain(30, "scene3")},
    {54600, plain(30, "scene3"), plain(31, "scene3")},
    {55000, plain(31, "scene3"), plain(30, "scene3")},
    {55500, plain(30, "scene3"), plain(31, "scene3")},
    {56000, plain(31, "scene3"), plain(15, "scene3")},
    // Scene 4.
    {67000, slideInOver(15, "scene4"), plain(8, "scene4")},
    {70000, plain(8, "scene4"), plain(9, "scene4")},
    {74000, plain(9, "scene4"), plain(10, "scene4")},
    // Scene 5.
    {85000, plain(33, "scene5"), slideInAlone("scene5")},
    {89000, slideInAlone("scene5"), plain(34, "scene5")},
    {92000, plain(34, "scene5"), plain(31, "scene5")},
    {92500, plain(31, "scene5"), plain(30, "scene5")},
    {93000, plain(30, "scene5"), plain(31, "scene5")},
    {93500, plain(31, "scene5"), plain(30, "scene5")},
    {94000, plain(30, "scene5"), plain(30, "scene5")},
    {94500, plain(30, "scene5"), plain(31, "scene5")},
    {95000, plain(31, "scene5"), plain(32, "scene5")},
};

TEST_F(Timeline, EachThresholdHoldsTheEarlierStepAndGivesWayOneMillisecondLater) {
    for (const Row& row : rows) {
        for (uint32_t t : {row.t, row.t + 1}) {
            resetShowState();
            slideInState = {-1, true};
            demoSystem->frameSeconds = 0.25;
            bool quit = false;
            const Sight seen = frameAt(t, &quit);
            const bool after = t != row.t;
            expectSight(seen, after ? row.after : row.at, t);
            EXPECT_EQ(quit, after && row.t == 132000) << "at " << t;
        }
    }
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
    const struct {
        uint32_t from;
        int fromSlot, toSlot;
        const char* label;
    } transitions[] = {{19570, 4, 5, "trans1"},
                       {39085, 5, 4, "trans2"},
                       {58593, 4, 5, "trans3"},
                       {78129, 5, 4, "trans4"}};
    enum class Centre { From, To, Nothing };
    using enum Centre;
    const Centre frames[] = {From,    From,    From,    Nothing, Nothing, To,      To,     To,
                             Nothing, Nothing, Nothing, Nothing, Nothing, Nothing, Nothing};
    for (const auto& transition : transitions) {
        resetShowState();
        demoSystem->frameSeconds = 0.25;
        for (size_t frame = 0; frame < std::size(frames); ++frame) {
            const uint32_t t = transition.from + 1 + 250 * static_cast<uint32_t>(frame);
            const Sight seen = frameAt(t);
            const Rgb expected = frames[frame] == From ? slotColour(transition.fromSlot)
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
