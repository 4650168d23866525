// The preview's music against its picture, on the headless machine, whose virtual clock paces
// both the frames and the sound output: with a click on each of six of the schedule's
// thresholds, after seeks (and a pause) the click sounds within one frame of the picture's
// change.
#include "frame_stepping/show_driver.h"
#include "platform/headless/control.h"
#include "preview/preview_window.h"
#include "frame_stepping/frame_clock.h"
#include "tests/preview/click_track.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int rate = clickRate;
constexpr int width = 64;
constexpr int height = 48;

class MusicSync : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testFolder("sync");
        ASSERT_TRUE(writeShowMedia(folder, 0, true));
        ASSERT_TRUE(writeClickTrack(folder / "soundtrack.mp3"));
        home = fs::current_path();
        fs::current_path(folder);
        headless::reset();
    }
    void TearDown() override {
        headless::reset();
        fs::current_path(home);
        fs::remove_all(folder);
    }
    fs::path folder, home;
};

TEST_F(MusicSync, ClicksSoundWithinAFrameOfThePicturesChangeAfterSeeksAndAPause) {
    // The keys of each seek, at the frame they are pressed: Home, then a second on per Right.
    std::map<int64_t, std::vector<WPARAM>> keys;
    int64_t at = 30;
    std::vector<int64_t> seekFrames;
    for (int ms : clickThresholds) {
        std::vector<WPARAM> seek{0x24};
        seek.insert(seek.end(), size_t(ms / 1000), VK_RIGHT);
        keys[at] = seek;
        seekFrames.push_back(at);
        at += 90;
    }
    // A pause in the third stretch, before its click.
    keys[seekFrames[2] + 5] = {VK_SPACE};
    keys[seekFrames[2] + 35] = {VK_SPACE};

    std::vector<std::vector<uint8_t>> centres;
    std::vector<std::vector<int16_t>> sounds;
    const ShowDrive drive{
        [](int64_t n) { return frameNanoseconds(n, sixtyPerSecond); },
        [&](const DrivenFrame& frame) {
            const std::vector<uint8_t> pixels = headless::readFrame();
            const size_t centre = (size_t(height / 2) * width + width / 2) * 4;
            centres.push_back({pixels[centre], pixels[centre + 1], pixels[centre + 2]});
            sounds.push_back(headless::takeAudioSamples());
            if (const auto pressed = keys.find(frame.number); pressed != keys.end())
                for (WPARAM key : pressed->second) {
                    headless::pressKey(key, true);
                    headless::pressKey(key, false);
                }
            return frame.number < at;
        }};
    PreviewOptions options;
    options.width = width;
    options.height = height;
    options.holdClock = headless::holdMilliseconds;
    ASSERT_EQ(driveShow(drive, [&] { return runPreview(options); }), 0);
    ASSERT_EQ(headless::audioRate(), rate);
    ASSERT_EQ(int64_t(centres.size()), at + 1);

    for (size_t i = 0; i < std::size(clickThresholds); ++i) {
        SCOPED_TRACE("the click at " + std::to_string(clickThresholds[i]) + " ms");
        const int64_t from = seekFrames[i] + 1;
        const int64_t to = from + 89;
        const uint8_t grey = uint8_t(slotGrey(slotPast(clickThresholds[i])));
        int64_t changed = -1;
        for (int64_t k = from; k < to && changed < 0; ++k)
            if (centres[size_t(k)][0] == grey)
                changed = k;
        std::optional<double> click;
        // The sound taken at frame k played between frame k - 1 and frame k.
        for (int64_t k = from; k < to && !click; ++k) {
            const std::vector<int16_t>& sound = sounds[size_t(k)];
            for (size_t s = 0; s < sound.size() && !click; s += 2)
                if (isClick(sound[s]))
                    click = double(frameNanoseconds(k - 1, sixtyPerSecond)) +
                            double(s / 2) * 1e9 / rate;
        }
        ASSERT_GE(changed, 0) << "the picture never changed";
        ASSERT_TRUE(click) << "no click";
        const double shown = double(frameNanoseconds(changed, sixtyPerSecond));
        std::printf("click %+.1f ms from the picture's change\n", (*click - shown) / 1e6);
        EXPECT_LE(std::abs(*click - shown), 1e9 / 60);
    }
}

} // namespace
