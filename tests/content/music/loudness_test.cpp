// How the soundtrack uses libebur128: both channels fed to it whole, and the gain loop that
// brings a mix to its loudness under the limiter; and the limiter itself.
#include "content/music/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A 1 kHz sine, `left` and `right` its amplitudes.
Stereo tone(double left, double right, double seconds) {
    Stereo audio = silence(seconds);
    for (size_t i = 0; i < audio.left.size(); ++i) {
        const double wave = std::sin(2 * std::numbers::pi * 1000 * double(i) / sampleRate);
        audio.left[i] = float(left * wave);
        audio.right[i] = float(right * wave);
    }
    return audio;
}

struct Reading {
    const char* name;
    double left, right;
    double lufs;
};

void PrintTo(const Reading& r, std::ostream* out) {
    *out << r.name;
}

class ToneLoudness : public testing::TestWithParam<Reading> {};

// A full-scale 1 kHz sine in one channel reads -3.01 LUFS, and the channels' powers add.
TEST_P(ToneLoudness, CountsEachChannelOnce) {
    const Reading& r = GetParam();
    EXPECT_NEAR(integratedLoudness(tone(r.left, r.right, 3)), r.lufs, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Sines, ToneLoudness,
                         testing::Values(Reading{"LeftOnly", 1.0, 0.0, -3.01},
                                         Reading{"RightOnly", 0.0, 1.0, -3.01},
                                         Reading{"Both", 1.0, 1.0, 0.0}));

struct Spike {
    const char* name;
    bool right;
    double seconds; // where it stands
    float value;
};

void PrintTo(const Spike& s, std::ostream* out) {
    *out << s.name;
}

class SamplePeak : public testing::TestWithParam<Spike> {};

// The meter is fed a second at a time: the spike is found wherever it stands, the last frames
// of a partial second included.
TEST_P(SamplePeak, IsTheLargestSampleOfEitherChannel) {
    const Spike& s = GetParam();
    Stereo audio = tone(0.1, 0.1, 2.5);
    std::vector<float>& channel = s.right ? audio.right : audio.left;
    channel[std::min(size_t(s.seconds * sampleRate), channel.size() - 1)] = s.value;
    EXPECT_FLOAT_EQ(float(samplePeak(audio)), std::fabs(s.value));
}

INSTANTIATE_TEST_SUITE_P(Spikes, SamplePeak,
                         testing::Values(Spike{"FirstFrameLeft", false, 0, -0.9f},
                                         Spike{"SecondBoundaryRight", true, 1, 0.8f},
                                         Spike{"LastFrameRight", true, 2.5, 0.7f}));

// A steady tone under short clicks: the limiter holds the clicks and so takes the tone down
// with them for a while, which one pass of gain alone would leave about 0.7 LU short.
Stereo clicking(double level) {
    Stereo audio = tone(0.1 * level, 0.05 * level, 4);
    for (size_t i = 0; i < audio.left.size(); ++i)
        if (i % (sampleRate / 2) < sampleRate / 1000) {
            audio.left[i] *= 4;
            audio.right[i] *= 4;
        }
    return audio;
}

class BringToLoudness : public testing::TestWithParam<double> {};

TEST_P(BringToLoudness, ReachesTheTargetWithNoPeakOverTheCeiling) {
    Stereo audio = clicking(GetParam());
    bringToLoudness(audio, -14, 0.5);
    EXPECT_NEAR(integratedLoudness(audio), -14, 0.05);
    EXPECT_LE(samplePeak(audio), 0.5 + 1e-6);
}

// From far under the target, and from over it.
INSTANTIATE_TEST_SUITE_P(StartLevels, BringToLoudness, testing::Values(0.01, 1.0, 10.0));

TEST(BringToLoudnessOfSilence, LeavesItSilent) {
    Stereo audio = silence(2);
    bringToLoudness(audio, -14, 0.5);
    EXPECT_EQ(audio.left, silence(2).left);
    EXPECT_EQ(audio.right, silence(2).right);
}

TEST(Limit, HoldsPeaksUnderTheCeilingAndLeavesQuietPassagesAlone) {
    Stereo audio = tone(0.2, 0.2, 2);
    for (size_t i = sampleRate; i < audio.left.size(); ++i)
        audio.left[i] *= 5; // a full-scale second half
    limit(audio, 0.5);
    EXPECT_LE(samplePeak(audio), 0.5 + 1e-6);
    EXPECT_EQ(audio.right[1000],
              float(0.2 * std::sin(2 * std::numbers::pi * 1000 * 1000 / sampleRate)));
}

} // namespace
