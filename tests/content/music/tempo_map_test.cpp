// The soundtrack's beats against the show's schedule: each window starts on a beat, the
// flickers' 500 ms steps are beats, and the tempo stays near 122 beats a minute.
#include "content/music/tempo_map.h"
#include "show/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class OnABeat : public testing::TestWithParam<int> {};

TEST_P(OnABeat, FallsOnAWholeBeat) {
    int beat = 0;
    while (beatSeconds(beat + 1) * 1000 <= GetParam() + 0.5)
        ++beat;
    EXPECT_NEAR(beatSeconds(beat) * 1000, GetParam(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(WindowThresholds, OnABeat, testing::ValuesIn(windowThresholds));

// Both ends of every step of the flickers of scenes 1, 3 and 5 that lasts 500 ms.
std::vector<int> flickerEdges() {
    std::vector<int> edges;
    for (auto step = std::begin(showSchedule); std::next(step) != std::end(showSchedule); ++step)
        if (std::next(step)->fromMs - step->fromMs == 500)
            edges.insert(edges.end(), {step->fromMs, std::next(step)->fromMs});
    return edges;
}
INSTANTIATE_TEST_SUITE_P(FlickerSteps, OnABeat, testing::ValuesIn(flickerEdges()));

TEST(TempoSegments, BeginAndEndOnTimesOfTheShowsSchedule) {
    const auto onSchedule = [](int ms) {
        return std::ranges::any_of(showSchedule, [&](const ShowStep& s) { return s.fromMs == ms; });
    };
    for (const TempoSegment& segment : tempoSegments()) {
        EXPECT_TRUE(onSchedule(segment.startMs)) << segment.startMs;
        EXPECT_TRUE(onSchedule(segment.endMs)) << segment.endMs;
    }
}

TEST(TempoSegments, FollowOneAnotherFromTheStartToTheEndTitle) {
    int previousEnd = 0;
    for (const TempoSegment& segment : tempoSegments()) {
        EXPECT_EQ(segment.startMs, previousEnd);
        previousEnd = segment.endMs;
    }
    EXPECT_EQ(previousEnd, windowThresholds.back());
}

TEST(TempoSegments, KeepNearOneHundredAndTwentyTwoBeatsAMinute) {
    for (const TempoSegment& segment : tempoSegments()) {
        const double perMinute = 60000.0 * segment.beats / (segment.endMs - segment.startMs);
        EXPECT_GT(perMinute, 110) << "from " << segment.startMs;
        EXPECT_LT(perMinute, 140) << "from " << segment.startMs;
    }
}

TEST(TempoSegments, PlaceFractionsOfABeatInsideTheirSegment) {
    // Scene 2 starts at 23396 ms on beat 48 and lasts 32 beats of 15689/32 ms.
    EXPECT_NEAR(beatSeconds(48.5) * 1000, 23396 + 15689.0 / 64, 1e-6);
    // The tempo of the last segment goes on past its end.
    EXPECT_NEAR(beatSeconds(264) * 1000, 129296 + 2433.0 / 5, 1e-6);
}

} // namespace
