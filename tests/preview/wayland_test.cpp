// pelvaro-preview in weston's Wayland session, with both WAYLAND_DISPLAY and DISPLAY set as the
// session sets them: its window shows the picture of the time asked for, its keys seek, and
// Escape ends it.
#include "preview/playhead.h"
#include "show/schedule.h"
#include "tests/support/desktop/sessions.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int width = 320;
constexpr int height = 240;

// How many pixels of the output show this slot's grey.
long pixelsOfSlot(const std::vector<Rgb>& screen, int slot) {
    const int grey = slotGrey(slot);
    return std::count(screen.begin(), screen.end(), Rgb{grey, grey, grey});
}

void savePng(const fs::path& file, const std::vector<Rgb>& screen) {
    std::vector<uint8_t> rgb;
    for (const Rgb& pixel : screen)
        rgb.insert(rgb.end(), {uint8_t(pixel.red), uint8_t(pixel.green), uint8_t(pixel.blue)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = WestonSession::width;
    image.height = WestonSession::height;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr);
}

class PreviewOnWeston : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        session = WestonSession::start(1, why);
        if (session == nullptr)
            GTEST_SKIP() << "no Wayland session here: " << why;
    }

    // The preview of the folder, paused at 30 s.
    void start(const fs::path& folder) {
        std::vector<std::string> variables = session->variables();
        variables.push_back("SDL_AUDIODRIVER=dummy");
        preview = std::make_unique<Child>(
            std::vector<std::string>{PREVIEW_PROGRAM, "--data", folder.string(), "--at", "30000",
                                     "--paused", "--size",
                                     std::to_string(width) + "x" + std::to_string(height)},
            nullptr, variables);
    }

    // Waits until the output shows this slot's grey on more pixels than the share of the
    // picture says, whatever the desktop around it holds; saved as a screenshot.
    long showsSlot(int slot, double share, const std::string& screenshot) {
        std::vector<Rgb> screen;
        eventually([&] {
            screen = session->screen();
            return pixelsOfSlot(screen, slot) > width * height * share;
        });
        savePng(fs::path(SCREENSHOT_DIR) / (screenshot + ".png"), screen);
        return pixelsOfSlot(screen, slot);
    }

    void endWithEscape() {
        session->type({"Escape"});
        const std::optional<int> status = preview->wait();
        ASSERT_TRUE(status) << "the preview did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }

    std::unique_ptr<WestonSession> session;
    const ScratchDirectory scratch;
    std::unique_ptr<Child> preview;
};

constexpr double mostOf = 0.9;

TEST_F(PreviewOnWeston, ShowsTheTimeAskedForSeeksAndEnds) {
    ASSERT_TRUE(writeShowMedia(scratch.path(), 1.0, true));
    start(scratch.path());
    const int at30s = showSchedule[stepAt(30000)].slot;
    const int next = showSchedule[stepAt(30000) + 1].slot;
    ASSERT_NE(at30s, next);
    EXPECT_GT(showsSlot(at30s, mostOf, "preview-weston-30s"), width * height * mostOf)
        << "slot " << at30s;
    session->type({"Next"});
    EXPECT_GT(showsSlot(next, mostOf, "preview-weston-next-step"), width * height * mostOf)
        << "slot " << next;
    endWithEscape();
}

// No soundtrack yet: the picture comes with the reason over its foot, in the preview's own
// window rather than behind a box, and the words go once the music is written.
TEST_F(PreviewOnWeston, WithoutASoundtrackShowsThePictureWithTheReasonOverIt) {
    ASSERT_TRUE(writeShowMedia(scratch.path(), 0, true));
    start(scratch.path());
    const int slot = showSchedule[stepAt(30000)].slot;
    const long named = showsSlot(slot, 0.5, "preview-weston-no-soundtrack");
    ASSERT_GT(named, width * height / 2) << "no picture on the output";
    EXPECT_LT(named, width * height * mostOf) << "no words over the picture";
    ASSERT_TRUE(writeMp3(scratch.path() / "soundtrack.mp3", sineTone(440, 44100, 1), 44100, 1));
    EXPECT_GT(showsSlot(slot, mostOf, "preview-weston-soundtrack-written"), width * height * mostOf)
        << "the words stay once the soundtrack is there";
    endWithEscape();
}

} // namespace
