// pelvaro-preview in weston's Wayland session, with both WAYLAND_DISPLAY and DISPLAY set as the
// session sets them: its window shows the picture of the time asked for, its keys seek, and
// Escape ends it.
#include "preview/playhead.h"
#include "show/schedule.h"
#include "tests/platform/desktop/sessions.h"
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

TEST(PreviewOnWeston, ShowsTheTimeAskedForSeeksAndEnds) {
    std::string why;
    const std::unique_ptr<WestonSession> session = WestonSession::start(1, why);
    if (session == nullptr)
        GTEST_SKIP() << "no Wayland session here: " << why;
    const ScratchDirectory scratch;
    ASSERT_TRUE(writeShowMedia(scratch.path(), 1.0, true));
    std::vector<std::string> variables = session->variables();
    variables.push_back("SDL_AUDIODRIVER=dummy");
    Child preview({PREVIEW_PROGRAM, "--data", scratch.path().string(), "--at", "30000", "--paused",
                   "--size", std::to_string(width) + "x" + std::to_string(height)},
                  nullptr, variables);

    // Most of the picture shows its slot's grey, whatever the desktop around it holds.
    const auto showsSlot = [&](int slot, const std::string& screenshot) {
        std::vector<Rgb> screen;
        const bool shown = eventually([&] {
            screen = session->screen();
            return pixelsOfSlot(screen, slot) > width * height * 9 / 10;
        });
        savePng(fs::path(SCREENSHOT_DIR) / (screenshot + ".png"), screen);
        return shown;
    };
    const int at30s = showSchedule[stepAt(30000)].slot;
    const int next = showSchedule[stepAt(30000) + 1].slot;
    ASSERT_NE(at30s, next);
    EXPECT_TRUE(showsSlot(at30s, "preview-weston-30s")) << "slot " << at30s;
    session->type({"Next"});
    EXPECT_TRUE(showsSlot(next, "preview-weston-next-step")) << "slot " << next;

    session->type({"Escape"});
    const std::optional<int> status = preview.wait();
    ASSERT_TRUE(status) << "the preview did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

} // namespace
