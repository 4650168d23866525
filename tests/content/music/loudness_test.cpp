// Loudness against the reference readings of sine tones, and the limiter's ceiling.
#include "content/music/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

Stereo tone(double hertz, double left, double right, double seconds) {
    Stereo audio = silence(seconds);
    for (size_t i = 0; i < audio.left.size(); ++i) {
        const double wave = std::sin(2 * std::numbers::pi * hertz * double(i) / sampleRate);
        audio.left[i] = float(left * wave);
        audio.right[i] = float(right * wave);
    }
    return audio;
}

struct Reading {
    double hertz, left, right;
    double lufs;
};

void PrintTo(const Reading& r, std::ostream* out) {
    *out << r.hertz << " Hz at " << r.left << "/" << r.right;
}

class ToneLoudness : public testing::TestWithParam<Reading> {};

TEST_P(ToneLoudness, ReadsAsTheStandardSays) {
    const Reading& r = GetParam();
    EXPECT_NEAR(integratedLoudness(tone(r.hertz, r.left, r.right, 5)), r.lufs, 0.1);
}

// A full-scale 1 kHz sine in one channel reads -3.01 LUFS; the channels' powers add.
INSTANTIATE_TEST_SUITE_P(Sines, ToneLoudness,
                         testing::Values(Reading{1000, 1.0, 0.0, -3.01},
                                         Reading{1000, 1.0, 1.0, 0.0},
                                         Reading{1000, 0.1, 0.1, -20.0},
                                         Reading{1000, 0.0, 0.01, -43.01}));

TEST(Loudness, OfSilenceIsBelowTheAbsoluteGate) {
    EXPECT_LE(integratedLoudness(silence(3)), -70);
}

TEST(Limit, HoldsPeaksUnderTheCeilingAndLeavesQuietPassagesAlone) {
    Stereo audio = tone(100, 0.2, 0.2, 2);
    for (size_t i = sampleRate; i < audio.left.size(); ++i)
        audio.left[i] *= 5; // a full-scale second half
    limit(audio, 0.5);
    EXPECT_LE(samplePeak(audio), 0.5 + 1e-6);
    EXPECT_EQ(audio.right[1000],
              float(0.2 * std::sin(2 * std::numbers::pi * 100 * 1000 / sampleRate)));
}

} // namespace
