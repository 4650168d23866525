// The three ways the show draws a picture, on real OpenGL: how the moving effects advance by the
// frame time, and where their quads land on screen.
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "show/draw_picture.h"
#include "show/flip_transition.h"
#include "show/slide_in.h"
#include "tests/show/show_view.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0},
    magenta{255, 0, 255}, cyan{0, 255, 255}, black{0, 0, 0}, grey{128, 128, 128},
    orange{255, 128, 0};

class Effects : public ::testing::Test {
protected:
    // 2:1, so that the sides of the plain picture are on screen.
    void SetUp() override { ASSERT_TRUE(openShowView(200, 100)); }
    void TearDown() override { headless::reset(); }

    void frame(double seconds) {
        demoSystem->frameSeconds = seconds;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

TEST_F(Effects, PlainPictureFillsItsQuadWithTheFirstRowOnTop) {
    const Picture picture = texturePicture(
        3, 3, {{red}, {green}, {blue}, {yellow}, {magenta}, {cyan}, {black}, {grey}, {orange}});
    frame(0);
    drawPicture(picture);

    // The texel centres of a 5 by 4 quad at z = -4; its top and bottom rows lie beyond the
    // view, which shows 1.86 units either side of the axis at that distance.
    struct Point {
        float x, y;
        Rgb colour;
    } points[] = {
        {-1.67f, 1.33f, red},    {0, 1.33f, green},  {1.67f, 1.33f, blue},    {-1.67f, 0, yellow},
        {0, 0, magenta},         {1.67f, 0, cyan},   {-1.67f, -1.33f, black}, {0, -1.33f, grey},
        {1.67f, -1.33f, orange}, {-2.4f, 0, yellow}, {2.4f, 0, cyan},         {0, 1.84f, green},
        {0, -1.84f, grey},       {-2.6f, 0, white},  {2.6f, 0, white},
    };
    for (const Point& point : points)
        EXPECT_EQ(seenAt(point.x, point.y, -4), point.colour) << point.x << ", " << point.y;
}

TEST_F(Effects, FrameTimeZeroMovesNothing) {
    const Picture picture = texturePicture(1, 1, {{red}});
    FlipTransition flip{false, 30, -5};
    FlipTransition secondPhase{true, 150, -12};
    slideInState = {3.5f, false};
    for (int call = 0; call < 3; ++call) {
        frame(0);
        EXPECT_FALSE(flipTransition(flip, picture, picture));
        EXPECT_FALSE(flipTransition(secondPhase, picture, picture));
        slideIn(picture);
    }
    EXPECT_EQ(flip, (FlipTransition{false, 30, -5}));
    EXPECT_EQ(secondPhase, (FlipTransition{true, 150, -12}));
    EXPECT_EQ(slideInState.x, 3.5f);
    EXPECT_FALSE(slideInState.arrived);
}

// One flip call after another from a given state, each with its frame time.
struct FlipCase {
    const char* name;
    FlipTransition start;
    std::vector<double> frameSeconds;
    FlipTransition end;
    bool finished; // what the last call returned
};

void PrintTo(const FlipCase& flipCase, std::ostream* out) {
    *out << flipCase.name;
}

class FlipMotion : public Effects, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipMotion, AdvancesByTheFrameTime) {
    const Picture picture = texturePicture(1, 1, {{red}});
    FlipTransition flip = GetParam().start;
    bool finished = false;
    for (double seconds : GetParam().frameSeconds) {
        frame(seconds);
        finished = flipTransition(flip, picture, picture);
    }
    EXPECT_EQ(flip, GetParam().end);
    EXPECT_EQ(finished, GetParam().finished);
}

// The depth is kept as a float and tested as kept: a step a little past -14 or 1 in double
// that rounds to the threshold in float does not count as past it.
const double justOverOne = 1 + 1e-12;

INSTANTIATE_TEST_SUITE_P(
    Cases, FlipMotion,
    ::testing::Values(
        FlipCase{"HalfSecondsTurnAndRecede", {}, {0.5, 0.5}, {false, 90, -14}, false},
        FlipCase{"LandingOnMinusFourteenDoesNotSwitch", {}, {justOverOne}, {false, 90, -14}, false},
        FlipCase{"PastMinusFourteenSwitchesWithDepthBack",
                 {false, 90, -14},
                 {0.5},
                 {true, 135, -14},
                 false},
        FlipCase{"LandingOnOneDoesNotFinish",
                 {true, 180, 0},
                 {justOverOne / 14},
                 {true, static_cast<float>(180 + justOverOne / 14 * 90), 1},
                 false},
        FlipCase{"PastOneFinishesBackInTheInitialState", {true, 180, 0}, {0.1}, {}, true},
        FlipCase{"LongFrameSwitchesInOneCallThenFinishes", {}, {2}, {true, 180, 0}, false},
        FlipCase{"NextCallAfterTheLongFrameFinishes", {}, {2, 0.1}, {}, true},
        FlipCase{
            "FinishedFlipStartsOverFromTheFromPicture", {}, {2, 0.1, 0.5}, {false, 45, -7}, false},
        FlipCase{
            "WholeFlipAtSixtyFramesASecond", {}, std::vector<double>(124, 1.0 / 60), {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Effects, FlipAtSixtyFramesASecondFinishesOnItsHundredAndTwentyFourthFrame) {
    const Picture picture = texturePicture(1, 1, {{red}});
    FlipTransition flip;
    int calls = 0;
    frame(1.0 / 60);
    while (!flipTransition(flip, picture, picture) && calls < 1000)
        ++calls;
    EXPECT_EQ(calls + 1, 124) << "about 2.07 seconds";
}

TEST_F(Effects, OneFlipInstanceLeavesTheOthersUntouched) {
    const Picture picture = texturePicture(1, 1, {{red}});
    FlipTransition flips[4];
    for (int call = 0; call < 45; ++call) {
        frame(1.0 / 30);
        flipTransition(flips[2], picture, picture);
    }
    EXPECT_TRUE(flips[2].secondPhase);
    for (int other : {0, 1, 3})
        EXPECT_EQ(flips[other], FlipTransition{}) << "instance " << other + 1;
}

// Where the flip draws which picture: the from-picture is red on its left, blue on its right;
// the to-picture green on its left, yellow on its right.
struct FlipView {
    const char* name;
    FlipTransition start;
    double frameSeconds;
    Rgb left, right; // seen at z = -7
    FlipTransition end;
};

void PrintTo(const FlipView& view, std::ostream* out) {
    *out << view.name;
}

class FlipDrawing : public Effects, public ::testing::WithParamInterface<FlipView> {};

TEST_P(FlipDrawing, ShowsThePhasesPictureFacingTheViewer) {
    const Picture from = texturePicture(2, 1, {{red}, {blue}});
    const Picture to = texturePicture(2, 1, {{green}, {yellow}});
    FlipTransition flip = GetParam().start;
    frame(GetParam().frameSeconds);
    EXPECT_FALSE(flipTransition(flip, from, to));
    EXPECT_EQ(flip, GetParam().end);

    // A 4 by 4 quad at z = -7, facing the eye.
    const float z = -7;
    EXPECT_EQ(seenAt(-1, 0, z), GetParam().left);
    EXPECT_EQ(seenAt(1, 0, z), GetParam().right);
    for (float inside : {-1.9f, 1.9f}) {
        EXPECT_NE(seenAt(inside, 0, z), white) << inside;
        EXPECT_NE(seenAt(0, inside, z), white) << inside;
    }
    for (float outside : {-2.1f, 2.1f}) {
        EXPECT_EQ(seenAt(outside, 0, z), white) << outside;
        EXPECT_EQ(seenAt(0, outside, z), white) << outside;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlipDrawing,
    ::testing::Values(
        FlipView{"FirstPhaseShowsTheFromPicture", {false, 0, -7}, 0, red, blue, {false, 0, -7}},
        // Turned half round, the reverse side reads the right way because its sides are swapped.
        FlipView{
            "SecondPhaseHalfRoundReadsTrue", {true, 180, -7}, 0, green, yellow, {true, 180, -7}},
        FlipView{
            "SecondPhaseFromTheFrontIsMirrored", {true, 0, -7}, 0, yellow, green, {true, 0, -7}},
        // Switching: angle 180 and depth -17, then -10 and another 180 degrees: the quad at
        // z = -17 + 10, turned full round, with the swapped sides of the second phase.
        FlipView{"SwitchingCallAppliesBothSteps",
                 {false, 135, -10},
                 0.5,
                 yellow,
                 green,
                 {true, 180, -10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Effects, SlideInAtHalfSecondsComesToRestBelowZero) {
    const Picture picture = texturePicture(1, 1, {{red}});
    slideInState = {};
    const float expected[] = {3.5f, 2, 0.5f, -1, -1, -1};
    for (float x : expected) {
        frame(0.5);
        slideIn(picture);
        EXPECT_EQ(slideInState.x, x);
        EXPECT_EQ(slideInState.arrived, x < 0) << x;
    }
}

TEST_F(Effects, SlideInLandingOnZeroHasNotArrived) {
    const Picture picture = texturePicture(1, 1, {{red}});
    slideInState = {};
    frame(5.0 / 3);
    slideIn(picture);
    EXPECT_EQ(slideInState.x, 0.0f);
    EXPECT_FALSE(slideInState.arrived);
    frame(0.5);
    slideIn(picture);
    EXPECT_EQ(slideInState.x, -1.5f);
    EXPECT_TRUE(slideInState.arrived);
}

TEST_F(Effects, SlideInIsDrawnWhereItsStepsTookIt) {
    const Picture picture = texturePicture(1, 1, {{red}});
    slideInState = {};
    struct Place {
        int steps;
        float leftEdge, rightEdge; // of the 4-unit quad at z = -4
    } places[] = {{0, 3, 7}, {2, 0, 4}, {4, -3, 1}, {6, -3, 1}};
    int taken = 0;
    for (const Place& place : places) {
        for (; taken < place.steps; ++taken) {
            frame(0.5);
            slideIn(picture);
        }
        frame(0);
        slideIn(picture);
        const float visibleEdge = 3.7f; // of the view at z = -4
        for (float x = -visibleEdge; x < visibleEdge; x += 0.2f) {
            if (std::abs(x - place.leftEdge) < 0.1f || std::abs(x - place.rightEdge) < 0.1f)
                continue;
            const bool inside = x > place.leftEdge && x < place.rightEdge;
            EXPECT_EQ(seenAt(x, 0, -4), inside ? red : white)
                << "x " << x << " after " << place.steps << " steps";
        }
    }
}

TEST_F(Effects, SlideInBlendsByItsAlphaOverThePictureBehind) {
    const Picture backdrop = texturePicture(1, 1, {{red}});
    // Clear on the left, half-transparent blue on the right.
    const Picture glass = texturePicture(2, 1, {{black, 0}, {blue, 128}});
    slideInState = {-1, true}; // resting: the quad spans -3 to 1
    frame(0);
    drawPicture(backdrop);
    slideIn(glass);

    EXPECT_EQ(seenAt(-2, 0, -4), red) << "the clear half shows the backdrop";
    const Rgb mixed = seenAt(0, 0, -4);
    EXPECT_NEAR(mixed.red, 127, 2);
    EXPECT_EQ(mixed.green, 0);
    EXPECT_NEAR(mixed.blue, 128, 2);
    EXPECT_EQ(seenAt(2, 0, -4), red) << "beside the slide-in";
}

// Each effect, whatever its state, leaves the model-view matrix and its stack as it found them.
TEST_F(Effects, EveryCallLeavesTheModelViewAsItFoundIt) {
    const Picture picture = texturePicture(1, 1, {{red}});
    FlipTransition switching{false, 135, -10};
    FlipTransition finishing{true, 170, 0.5f};
    FlipTransition fresh;
    const std::function<void()> calls[] = {
        [&] { drawPicture(picture); },
        [&] { flipTransition(fresh, picture, picture); },
        [&] { flipTransition(switching, picture, picture); },
        [&] { EXPECT_TRUE(flipTransition(finishing, picture, picture)); },
        [&] { slideIn(picture); },
    };
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.25f, -0.5f, -1);
    glRotatef(30, 1, 0, 0);
    const std::vector<double> before = modelViewState();
    int index = 0;
    for (const auto& call : calls) {
        frame(0.5);
        call();
        EXPECT_EQ(modelViewState(), before) << "call " << index++;
    }
}

} // namespace
