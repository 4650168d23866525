// The files the build wrote next to the program, read the way the show reads them.
#include "content/music/loudness.h"
#include "pictures/read_png.h"
#include "show/schedule.h"
#include "tests/support/mp3_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Slot 7 gives "/gfx/pic07.png" appended to SHOW_FOLDER; %02d pads every slot to two digits.
std::string slotFile(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "/gfx/pic%02d.png", slot);
    return SHOW_FOLDER + std::string(name);
}

// Owns the buffer readPng returns and frees it once; copying is deleted so no two copies delete
// it.
struct Decoded {
    Picture picture;
    explicit Decoded(int slot) : picture(readPng(slotFile(slot).c_str())) {}
    ~Decoded() { delete[] picture.pixels; }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    int channels() const { return picture.bitsPerPixel / 8; }
    // Rows are stored top to bottom, each pixel taking channels() bytes. There is no bounds check,
    // so x must be below width and y below height.
    const uint8_t* at(uint32_t x, uint32_t y) const {
        return picture.pixels + (size_t(y) * picture.width + x) * size_t(channels());
    }
    // Samples every fourth pixel in each direction and weights the first three bytes with Rec. 709
    // luma, giving 0 to 1; alpha is ignored. For 1024 square that is 256 × 256 samples, the same
    // as the divisor.
    double meanLuminance() const {
        double sum = 0;
        for (uint32_t y = 0; y < picture.height; y += 4)
            for (uint32_t x = 0; x < picture.width; x += 4) {
                const uint8_t* p = at(x, y);
                sum += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255;
            }
        return sum / (picture.width / 4.0 * picture.height / 4.0);
    }
};

class ShowPicture : public testing::TestWithParam<int> {};

TEST_P(ShowPicture, IsASquareOfTenTwentyFourWithMoreThanOneColour) {
    const int slot = GetParam();
    const Decoded decoded(slot);
    ASSERT_NE(decoded.picture.pixels, nullptr) << slotFile(slot);
    EXPECT_EQ(decoded.picture.width, 1024u);
    EXPECT_EQ(decoded.picture.height, 1024u);
    // Only slot 7 carries alpha.
    EXPECT_EQ(decoded.picture.bitsPerPixel, slot == 7 ? 32 : 24);
    const uint8_t* corner = decoded.at(0, 0);
    const uint8_t* centre = decoded.at(512, 512);
    const uint8_t* side = decoded.at(200, 700);
    // Passes unless the corner, centre and side pixels all share one RGB value.
    EXPECT_FALSE(std::equal(corner, corner + 3, centre) && std::equal(corner, corner + 3, side));
}

// Slots 0 to 34; the end of the range is excluded.
INSTANTIATE_TEST_SUITE_P(Slots, ShowPicture, testing::Range(0, 35));

TEST(SlideInPicture, IsClearAroundAndOpaqueInside) {
    const Decoded decoded(7);
    ASSERT_EQ(decoded.picture.bitsPerPixel, 32);
    // Every eighth pixel along all four edges must be fully transparent.
    for (uint32_t i = 0; i < 1024; i += 8) {
        EXPECT_EQ(decoded.at(i, 0)[3], 0) << "top, x " << i;
        EXPECT_EQ(decoded.at(i, 1023)[3], 0) << "bottom, x " << i;
        EXPECT_EQ(decoded.at(0, i)[3], 0) << "left, y " << i;
        EXPECT_EQ(decoded.at(1023, i)[3], 0) << "right, y " << i;
    }
    for (uint32_t i = 312; i < 712; i += 8)
        EXPECT_EQ(decoded.at(i, i)[3], 255) << "diagonal at " << i;
}

// Shown alone over the white clear colour in scene 5, the badge needs a dark edge of its own.
TEST(SlideInPicture, HasADarkRingThatHoldsItAgainstWhite) {
    const Decoded decoded(7);
    ASSERT_EQ(decoded.picture.bitsPerPixel, 32);
    int dark = 0;
    // Along row 512 from x 60 to 199, counts opaque pixels whose RGB sum is under 90 of a possible
    // 765.
    for (uint32_t x = 60; x < 200; ++x) {
        const uint8_t* p = decoded.at(x, 512);
        dark += p[3] == 255 && p[0] + p[1] + p[2] < 90;
    }
    EXPECT_GT(dark, 40);
}

TEST(FlickerPair, OneIsLightAndTheOtherDark) {
    const Decoded light(30);
    const Decoded dark(31);
    ASSERT_NE(light.picture.pixels, nullptr);
    ASSERT_NE(dark.picture.pixels, nullptr);
    EXPECT_GT(light.meanLuminance() - dark.meanLuminance(), 0.3);
}

class Soundtrack : public testing::Test {
protected:
    // Decodes the file once for the whole suite; every test shares it, and TearDownTestSuite frees
    // it.
    static void SetUpTestSuite() {
        decoded = new DecodedAudio(decodeMp3(SHOW_FOLDER "/soundtrack.mp3"));
    }
    static void TearDownTestSuite() { delete decoded; }
    static Stereo stereo() {
        Stereo audio;
        // Samples alternate left and right. Stopping at i + 1 < size drops a trailing odd sample,
        // and dividing by 32768 maps 16-bit values into -1 to 1.
        for (size_t i = 0; i + 1 < decoded->samples.size(); i += 2) {
            audio.left.push_back(decoded->samples[i] / 32768.0f);
            audio.right.push_back(decoded->samples[i + 1] / 32768.0f);
        }
        return audio;
    }
    static DecodedAudio* decoded;
};

DecodedAudio* Soundtrack::decoded = nullptr;

// To the sample: the file's tag lets the decoder drop the encoder's delay, so that every hit
// sounds at its threshold.
TEST_F(Soundtrack, IsStereoAtCdRateAndLastsTheShowToTheSample) {
    EXPECT_EQ(decoded->rate, 44100);
    EXPECT_EQ(decoded->channels, 2);
    // 2 channels × 132 seconds × 44100 samples a second.
    EXPECT_EQ(decoded->samples.size(), 2u * 132 * 44100);
}

TEST_F(Soundtrack, IsAsLoudAsStreamedMusicWithRoomUnderFullScale) {
    const Stereo audio = stereo();
    EXPECT_NEAR(integratedLoudness(audio), -14, 0.5);
    // 10^(-1/20) ≈ 0.891, so the peak must stay below -1 dBFS.
    EXPECT_LT(samplePeak(audio), std::pow(10.0, -1.0 / 20));
}

// Every window begins with a hit: the 30 ms after a threshold hold much more energy than the
// 30 ms before it.
TEST_F(Soundtrack, StrikesOnEveryWindowThreshold) {
    const Stereo audio = stereo();
    const auto energy = [&](double fromMs, double toMs) {
        double sum = 0;
        // At 44100 Hz a millisecond is 44.1 samples; the span from 1000 to 1030 ms covers samples
        // 44100 to 45422.
        for (size_t i = size_t(fromMs * 44.1); i < size_t(toMs * 44.1); ++i)
            sum += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
        return sum;
    };
    for (int threshold : windowThresholds)
        EXPECT_GT(energy(threshold, threshold + 30), 2 * energy(threshold - 30, threshold))
            << "at " << threshold << " ms";
}

} // namespace
