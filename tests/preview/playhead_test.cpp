// The preview's playhead: where each key takes it, how it moves, loops and stops at the end.
#include "preview/playhead.h"
#include "frame_stepping/frame_clock.h"
#include "show/schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One key case: a starting time and paused state, the keys pressed in order with shift held for
// all of them, and where the playhead must end.
struct KeyCase {
    const char* name;
    double fromMs;
    bool paused;
    std::vector<WPARAM> keys;
    bool shift;
    double toMs;
};

// GoogleTest prints a case by its name alone.
void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.name;
}

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, TakeThePlayheadWhereTheySay) {
    Playhead playhead;
    seek(playhead, GetParam().fromMs);
    playhead.paused = GetParam().paused;
    for (WPARAM key : GetParam().keys)
        EXPECT_TRUE(pressKey(playhead, key, GetParam().shift));
    EXPECT_DOUBLE_EQ(playhead.showMs, GetParam().toMs);
}

// Windows virtual-key codes for Page Up, Page Down, Home, full stop and comma.
constexpr WPARAM pageUp = 0x21, pageDown = 0x22, home = 0x24, fullStop = 0xBE, comma = 0xBC;

// Left and Right move one second, or ten with shift, and are clamped to 0 and 132000. At 60 frames
// a second, 30000 ms is frame 1800. Full stop goes to frame 1801 at 30016.7 and lands on 30017.
// Comma goes to frame 1799 at 29983.3 and lands on 29984. Page Down from 30000 goes to the step
// from 31000, first shown by frame 1861, so it lands on 31017.
INSTANTIATE_TEST_SUITE_P(
    Preview, Keys,
    ::testing::Values(KeyCase{"LeftTenTimes", 30000, false, std::vector<WPARAM>(10, VK_LEFT), false,
                              20000},
                      KeyCase{"ShiftRight", 30000, false, {VK_RIGHT}, true, 40000},
                      KeyCase{"LeftStopsAtTheStart", 500, false, {VK_LEFT}, false, 0},
                      KeyCase{"RightStopsAtTheEnd", 131500, false, {VK_RIGHT}, false, 132000},
                      KeyCase{"Home", 77777, false, {home}, false, 0},
                      // The first whole millisecond whose frame is past the step's start.
                      KeyCase{"PageDownFrom30s", 30000, false, {pageDown}, false, 31017},
                      KeyCase{"PageDownOntoAnExactFrame", 36500, false, {pageDown}, false, 39100},
                      KeyCase{"PageUpFrom30s", 30000, false, {pageUp}, false, 23400},
                      KeyCase{"PageUpFromTheFirstStep", 500, false, {pageUp}, false, 0},
                      KeyCase{"FrameOnWhilePaused", 30000, true, {fullStop}, false, 30017},
                      KeyCase{"FrameBackWhilePaused", 30000, true, {comma}, false, 29984},
                      KeyCase{"NoFrameStepWhilePlaying", 30000, false, {fullStop}, false, 30000}),
    [](const auto& info) { return std::string(info.param.name); });

// Key 2 halves the speed, so 1000 ms of advance moves the playhead 500 ms.
TEST(Playhead, PlaysAtItsSpeedAndStopsAtTheEnd) {
    Playhead playhead;
    seek(playhead, 1000);
    EXPECT_TRUE(pressKey(playhead, '2', false));
    advance(playhead, 1000);
    EXPECT_DOUBLE_EQ(playhead.showMs, 1500) << "half speed";
    EXPECT_TRUE(pressKey(playhead, VK_SPACE, false));
    advance(playhead, 1000);
    EXPECT_DOUBLE_EQ(playhead.showMs, 1500) << "paused";
    EXPECT_TRUE(pressKey(playhead, VK_SPACE, false));
    EXPECT_TRUE(pressKey(playhead, '4', false));
    seek(playhead, 131000);
    advance(playhead, 1000);
    // Advancing past 132000 stops the playhead there and pauses it.
    EXPECT_DOUBLE_EQ(playhead.showMs, 132000);
    EXPECT_TRUE(playhead.paused) << "at the end";
    // pressKey returns false for Q.
    EXPECT_FALSE(pressKey(playhead, 'Q', false));
}

TEST(Playhead, ALoopedStepStartsAgainWhereItEnds) {
    Playhead playhead;
    seek(playhead, 32000); // in the step from 31000 to 36000
    EXPECT_TRUE(pressKey(playhead, 'L', false));
    const int step = stepAt(32000);
    EXPECT_EQ(playhead.loopStep, step);
    const double start = double(stepShownFromMs(step));
    const double end = double(stepShownFromMs(step + 1));
    // Runs 250 ms past the looped step's last shown millisecond, which wraps to 250 ms after its
    // start.
    advance(playhead, end - 32000 + 250);
    EXPECT_DOUBLE_EQ(playhead.showMs, start + 250);
    EXPECT_EQ(stepAt(int64_t(playhead.showMs)), step);
    EXPECT_TRUE(pressKey(playhead, 'L', false));
    EXPECT_EQ(playhead.loopStep, -1);
}

// Every step's first shown millisecond shows that step, and the millisecond before it the one
// before.
TEST(Playhead, StepsAreShownFromTheirFirstFramePastTheirStart) {
    // Starts at step 1, since step 0 has no step before it to check.
    for (int step = 1; step < int(std::size(showSchedule)); ++step) {
        const int64_t from = stepShownFromMs(step);
        EXPECT_EQ(stepAt(from), step) << showSchedule[step].fromMs;
        EXPECT_EQ(stepAt(from - 1), step - 1) << showSchedule[step].fromMs;
    }
}

} // namespace
