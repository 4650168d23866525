// pelvaro-preview's window under Xvfb, on pictures of one grey each (slot n is n * 7): where its
// keys and clicks take the show, and the frames it writes against the capture's.
#include "show/schedule.h"
#include "tests/support/desktop/keyboard.h"
#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr int stripHeight = 56;

// The slot the schedule shows at a show time whose frame is drawn at that whole millisecond.
int slotAt(int ms) {
    const ShowStep* shown = std::begin(showSchedule);
    for (const ShowStep& step : showSchedule)
        if (step.fromMs < ms)
            shown = &step;
    return shown->slot;
}

std::vector<uint8_t> readRgb(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return pixels;
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        pixels.clear();
    return pixels;
}

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testFolder("preview");
        fs::create_directories(folder / "saved");
        ASSERT_TRUE(writeShowMedia(folder / "show", 1.0, true));
        server = XServer::xvfb();
        ASSERT_TRUE(server);
        x = std::make_unique<XConnection>(server->display());
    }
    void TearDown() override {
        preview.reset();
        x.reset();
        server.reset();
        fs::remove_all(folder);
    }

    // Starts the preview paused at a show time, in the folder its S writes to, and waits for
    // its first whole frame.
    void start(int atMs, const std::vector<std::string>& sound = {"SDL_AUDIODRIVER=dummy"}) {
        fs::current_path(folder / "saved");
        preview = std::make_unique<Child>(
            std::vector<std::string>{PREVIEW_PROGRAM, "--data", (folder / "show").string(), "--at",
                                     std::to_string(atMs), "--paused"},
            server->display().c_str(), sound);
        const std::string id = runProgram(
            {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^\\(Pelvaro preview\\)"},
            server->display().c_str());
        window = std::stoul(id);
        ASSERT_TRUE(eventually([&] { return x->area(window).width == width; }));
        inside = x->area(window);
        // The strip is drawn after the picture: once it shows, a whole frame is on screen.
        const Area strip{inside.x + 2, inside.y + height + stripHeight - 2, 1, 1};
        ASSERT_TRUE(eventually([&] { return x->pixels(strip).at(0) != Rgb{0, 0, 0}; }));
    }

    Rgb centre() const {
        const std::vector<Rgb> pixel =
            x->pixels({inside.x + width / 2, inside.y + height / 2, 1, 1});
        return pixel.empty() ? Rgb{-1, -1, -1} : pixel[0];
    }

    // Types the keys and waits for the centre to show this colour; how long that took from the
    // typing's start, in milliseconds, or -1 when it never did.
    double keysThenCentre(const std::vector<std::string>& keys, Rgb colour) {
        // All at once, so that the time is the preview's, not the typing's.
        std::vector<std::string> words{"--delay", "0"};
        words.insert(words.end(), keys.begin(), keys.end());
        // From before xdotool starts, so its own start counts against the preview.
        const auto typed = std::chrono::steady_clock::now();
        type(words, server->display());
        while (centre() != colour) {
            if (std::chrono::steady_clock::now() - typed > patience)
                return -1;
            std::this_thread::sleep_for(2ms);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - typed)
            .count();
    }

    // S, then the frame it wrote: preview-MS.png, the only one in the folder.
    fs::path save() {
        for (const auto& entry : fs::directory_iterator(folder / "saved"))
            fs::remove(entry.path());
        type({"s"}, server->display());
        fs::path written;
        eventually([&] {
            for (const auto& entry : fs::directory_iterator(folder / "saved"))
                if (!readRgb(entry.path()).empty())
                    written = entry.path();
            return !written.empty();
        });
        return written;
    }

    // The capture's frames at these times, at the preview's size.
    std::map<int, std::vector<uint8_t>> captured(const std::vector<int>& times) {
        std::string list;
        for (int ms : times)
            list += (list.empty() ? "" : ",") + std::to_string(ms);
        runProgram({CAPTURE_PROGRAM, "--data", (folder / "show").string(), "--size", "640x480",
                    "--at", list, "--frames", (folder / "captured").string()},
                   nullptr);
        std::map<int, std::vector<uint8_t>> frames;
        for (int ms : times)
            frames[ms] = readRgb(folder / "captured" / ("frame-" + std::to_string(ms) + ".png"));
        return frames;
    }

    fs::path folder;
    std::unique_ptr<XServer> server;
    std::unique_ptr<XConnection> x;
    std::unique_ptr<Child> preview;
    unsigned long window = 0;
    Area inside{};
};

Rgb greyOf(int slot) {
    return {slotGrey(slot), slotGrey(slot), slotGrey(slot)};
}

int msOf(const fs::path& saved) {
    const std::string name = saved.stem().string();
    return name.starts_with("preview-") ? std::stoi(name.substr(8)) : -1;
}

TEST_F(PreviewWindow, KeysTakeTheShowToTheSchedulesSteps) {
    const std::vector<uint8_t> twenty = captured({20000})[20000];
    ASSERT_EQ(twenty.size(), size_t(width) * height * 3);
    const size_t middle = (size_t(height / 2) * width + width / 2) * 3;
    const Rgb flipping{twenty[middle], twenty[middle + 1], twenty[middle + 2]};
    ASSERT_NE(flipping, greyOf(slotAt(30000)));

    ASSERT_NO_FATAL_FAILURE(start(30000));
    EXPECT_EQ(centre(), greyOf(slotAt(30000)));
    std::vector<double> latencies;
    latencies.push_back(keysThenCentre(std::vector<std::string>(10, "Left"), flipping));
    const fs::path at20 = save();
    EXPECT_EQ(msOf(at20), 20000);
    EXPECT_TRUE(readRgb(at20) == twenty) << "the frame at 20 s, mid-flip, as the capture's";
    // From the flip to the slide-in over slot 6, then on step by step.
    latencies.push_back(keysThenCentre({"Next"}, greyOf(6)));
    latencies.push_back(keysThenCentre({"Next"}, greyOf(8)));
    latencies.push_back(keysThenCentre({"Next"}, greyOf(9)));
    EXPECT_EQ(msOf(save()), 31017) << "the first frame past the step's start at 31000";
    latencies.push_back(keysThenCentre({"Prior"}, greyOf(8)));
    latencies.push_back(keysThenCentre({"Home"}, greyOf(0)));
    for (double latency : latencies)
        EXPECT_GE(latency, 0) << "the picture never changed";
    std::printf("key to picture, ms:");
    for (double latency : latencies)
        std::printf(" %.0f", latency);
    std::printf("\n");
    type({"Escape"}, server->display());
    EXPECT_EQ(preview->wait(), 0);
}

// A picture overwritten while the preview shows it is shown within a second; one overwritten with
// text is named over the picture, the last good one staying, until it is mended.
TEST_F(PreviewWindow, FilesAreReadAgainAsTheyChange) {
    ASSERT_NO_FATAL_FAILURE(start(30000));
    const int slot = slotAt(30000);
    ASSERT_EQ(centre(), greyOf(slot));
    const fs::path file = folder / "show" / "gfx" / ("pic0" + std::to_string(slot) + ".png");
    const Area lowEdge{inside.x + width / 2, inside.y + height - 4, 1, 1};
    const auto lowEdgeColour = [&] { return x->pixels(lowEdge).at(0); };
    ASSERT_EQ(lowEdgeColour(), greyOf(slot));

    const auto written = std::chrono::steady_clock::now();
    ASSERT_TRUE(writeSlotPicture(file, 20, true));
    ASSERT_TRUE(eventually([&] { return centre() == greyOf(20); }));
    const double shownAfter =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - written)
            .count();
    std::printf("a changed picture shown after %.0f ms\n", shownAfter);

    std::ofstream(file) << "not a picture\n";
    ASSERT_TRUE(eventually([&] { return lowEdgeColour() != greyOf(20); }))
        << "the reason over the picture";
    EXPECT_EQ(centre(), greyOf(20)) << "the last good picture stays";
    EXPECT_FALSE(preview->ended());

    ASSERT_TRUE(writeSlotPicture(file, 21, true));
    ASSERT_TRUE(eventually([&] { return centre() == greyOf(21) && lowEdgeColour() == greyOf(21); }))
        << "mended, the reason goes";

    // The same for the music.
    const fs::path music = folder / "show" / "soundtrack.mp3";
    std::ofstream(music) << "not music\n";
    ASSERT_TRUE(eventually([&] { return lowEdgeColour() != greyOf(21); }))
        << "the reason over the picture";
    ASSERT_TRUE(writeMp3(music, sineTone(440, 44100, 1), 44100, 1));
    ASSERT_TRUE(eventually([&] { return lowEdgeColour() == greyOf(21); }));
    EXPECT_FALSE(preview->ended());
    type({"Escape"}, server->display());
    EXPECT_EQ(preview->wait(), 0);
}

// Whether the 16-bit samples of the file from this byte on hold one a listener hears.
bool audibleFrom(const fs::path& file, std::streamoff from) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(from);
    int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        if (std::abs(sample) > 300)
            return true;
    return false;
}

// A maker's folder before the music is done: the preview draws from the start, the missing file
// named over the picture and no box in a window of its own, silent; the music, once written,
// plays, and the words go.
TEST_F(PreviewWindow, WithoutASoundtrackPlaysSilentlyAndTakesTheMusicWhenItComes) {
    const fs::path music = folder / "show" / "soundtrack.mp3";
    fs::remove(music);
    const fs::path device = folder / "device.raw";
    x->watchMaps();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(
        start(5000, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + device.string()}));
    const double firstFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::printf("the first frame after %.0f ms\n", firstFrameMs);
    const int slot = slotAt(5000);
    const Area lowEdge{inside.x + width / 2, inside.y + height - 4, 1, 1};
    const auto lowEdgeColour = [&] { return x->pixels(lowEdge).at(0); };
    EXPECT_EQ(centre(), greyOf(slot));
    EXPECT_NE(lowEdgeColour(), greyOf(slot)) << "the missing file named over the picture";
    EXPECT_EQ(x->findWindow("DUDIZA ZA ZUDOVOV"), 0u) << "a box of the sound's";
    EXPECT_EQ(x->windowsMapped(), 1) << "a window besides the preview's";

    // The device takes silence meanwhile.
    constexpr std::streamoff halfASecond = 44100 * 2 * 2 / 2;
    std::error_code error;
    ASSERT_TRUE(eventually([&] { return fs::file_size(device, error) > halfASecond; }));
    EXPECT_FALSE(audibleFrom(device, 0));

    ASSERT_TRUE(writeMp3(music, sineTone(440, 44100, 8), 44100, 1));
    ASSERT_TRUE(eventually([&] { return lowEdgeColour() == greyOf(slot); }))
        << "the words stay once the soundtrack is there";
    const std::streamoff playedFrom = std::streamoff(fs::file_size(device, error));
    type({"space"}, server->display());
    EXPECT_TRUE(eventually([&] { return audibleFrom(device, playedFrom); }))
        << "no music once played";
    EXPECT_FALSE(preview->ended());
    type({"Escape"}, server->display());
    EXPECT_EQ(preview->wait(), 0);
}

// Frames written after clicks on the strip, through the flips and the slide-ins, against the
// capture's frames at the same times: the same pixels.
TEST_F(PreviewWindow, FramesWrittenAfterSeeksAreTheCapturesPixels) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    std::vector<int> times;
    std::vector<std::vector<uint8_t>> written;
    // Strip places of the first flip, the slide-in after it, and the later ones.
    for (int place : {97, 100, 103, 106, 110, 114, 116, 119, 287, 384}) {
        runProgram({"xdotool", "mousemove", std::to_string(inside.x + place),
                    std::to_string(inside.y + height + 10), "click", "1"},
                   server->display().c_str());
        const fs::path file = save();
        times.push_back(msOf(file));
        written.push_back(readRgb(file));
    }
    ASSERT_TRUE(std::ranges::is_sorted(times));
    const auto frames = captured(times);
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_EQ(written[i].size(), size_t(width) * height * 3) << times[i] << " ms";
        EXPECT_TRUE(written[i] == frames.at(times[i])) << times[i] << " ms";
    }
    type({"Escape"}, server->display());
    EXPECT_EQ(preview->wait(), 0);
}

} // namespace
