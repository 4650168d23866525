// The Windows program under Wine, on X servers of the test's own, in a folder holding the show's
// media: Windows' own dialog manager, message boxes, message queue and wgl, watched from outside
// as the desktop tests watch the Linux program.
#include "tests/support/desktop/dummy_xorg.h"
#include "tests/support/desktop/keyboard.h"
#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"
#include "tests/program/show_on_screen.h"
#include "tests/program/show_run.h"
#include "tests/resources/logo_pixels.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

const char decoratedTitle[] = "(Pelvaro, fast-intro) -- [640x480^32^16]";
const char dialogCaption[] = "Setup Dialog";
const char soundCaption[] = "DUDIZA ZA ZUDOVOV";

// Every Wine process of the prefix gone. Wine keeps its desktop on the X server it started on,
// so each suite, with a server of its own, starts and ends without one.
void endWine() {
    runProgram({"wineserver", "-k"}, nullptr);
    runProgram({"wineserver", "-w"}, nullptr);
}

// Wine in the prefix made for this run of the tests, quiet but for the message boxes' text.
void useWinePrefix() {
    setenv("WINEPREFIX", WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all,+msgbox", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    endWine();
}

// Whether the logo shows somewhere in the area as the bitmap has it, each channel within the
// rounding of five or six bits to eight. Wine lays the dialog out by the metrics of its own
// font, smaller than the template's: the logo's place is looked for, and its lowest rows, which
// the frame around it crosses there, are left out.
bool showsLogo(const XConnection& x, const Area& area) {
    const std::vector<Rgb> screen = x.pixels(area);
    const std::vector<Rgb> logo = logoPixels();
    auto near = [](Rgb a, Rgb b) {
        return std::abs(a.red - b.red) <= 8 && std::abs(a.green - b.green) <= 4 &&
               std::abs(a.blue - b.blue) <= 8;
    };
    auto matchesAt = [&](int left, int top, int rows) {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < logoWidth; ++x)
                if (!near(screen[(top + y) * area.width + left + x], logo[y * logoWidth + x]))
                    return false;
        return true;
    };
    if (screen.size() != size_t(area.width) * area.height)
        return false;
    for (int top = 0; top + logoHeight * 9 / 10 <= area.height; ++top)
        for (int left = 0; left + logoWidth <= area.width; ++left)
            if (matchesAt(left, top, 1) && matchesAt(left, top, logoHeight * 9 / 10))
                return true;
    return false;
}

// Sound as the folder's own ALSA configuration gives it: a device that takes the stream and plays
// it nowhere, or no device at all.
void useSoundDevice(const fs::path& folder, bool present) {
    const fs::path home = folder / "home";
    fs::create_directories(home);
    std::ofstream(home / ".asoundrc")
        << (present ? "pcm.!default {\n    type null\n}\n"
                    : "pcm.!default {\n    type hw\n    card NoSuchCard\n}\n");
    setenv("HOME", home.c_str(), 1);
}

// The program started in the folder, its trace going to trace.txt in the current folder.
std::unique_ptr<Child> startPelvaro(const std::string& display, const fs::path& folder = ".") {
    return std::make_unique<Child>(
        std::vector<std::string>{
            "sh", "-c", "trace=\"$PWD/trace.txt\"; cd \"$1\" && exec wine \"$0\" > \"$trace\"",
            PELVARO_WINDOWS_PROGRAM, folder.string()},
        display.c_str());
}

// The labels a trace is made of, in order; the labels follow one another with nothing between.
std::vector<std::string> traceLabels(const std::string& trace) {
    std::vector<std::string> labels;
    for (size_t at = 0; at < trace.size();) {
        std::string longest;
        for (const std::string& label : showLabels)
            if (label.size() > longest.size() && trace.compare(at, label.size(), label) == 0)
                longest = label;
        if (longest.empty()) {
            labels.push_back(trace.substr(at));
            break;
        }
        labels.push_back(longest);
        at += longest.size();
    }
    return labels;
}

// The message boxes' texts as Wine's trace of them tells, in order.
std::vector<std::string> boxTexts(const std::vector<std::string>& errorLines) {
    const std::regex box(R"re(:msgbox:MSGBOX_OnInit L"(.*)"$)re");
    std::vector<std::string> texts;
    std::smatch match;
    for (const std::string& line : errorLines)
        if (std::regex_search(line, match, box))
            texts.push_back(match[1]);
    return texts;
}

// The area as it is on screen, kept for a person to look at.
bool saveScreenshot(const XConnection& x, const Area& area, const char* file) {
    std::vector<png_byte> bytes;
    for (const Rgb& pixel : x.pixels(area))
        bytes.insert(bytes.end(),
                     {png_byte(pixel.red), png_byte(pixel.green), png_byte(pixel.blue)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(area.width);
    image.height = png_uint_32(area.height);
    image.format = PNG_FORMAT_RGB;
    return bytes.size() == size_t(area.width) * area.height * 3 &&
           png_image_write_to_file(&image, file, 0, bytes.data(), 0, nullptr) != 0;
}

// The smallest area that holds every pixel that passes the test; empty when none does.
Area boundsOf(const std::vector<Rgb>& pixels, int width, const std::function<bool(Rgb)>& test) {
    int left = width, top = INT_MAX, right = -1, bottom = -1;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (test(pixels[i])) {
            const int column = int(i % width), row = int(i / width);
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    return right < 0 ? Area{} : Area{left, top, right - left + 1, bottom - top + 1};
}

class PelvaroOnWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        useWinePrefix();
        server = XServer::xvfb();
    }
    static void TearDownTestSuite() {
        endWine();
        server.reset();
    }

    void SetUp() override {
        ASSERT_NE(server, nullptr) << "Xvfb did not start";
        ASSERT_TRUE(writeShowMedia(scratch.path(), 0));
        useSoundDevice(scratch.path(), true);
        ASSERT_TRUE(x.open());
    }
    XWindow waitForDialog() {
        XWindow dialog = 0;
        eventually([&] { return (dialog = x.findWindow(dialogCaption)) != 0; });
        return dialog;
    }

    // The program started by the keys in its dialog and its one sound box answered; false with
    // a failure that says what did not come.
    bool startPastTheSoundBox(const std::vector<std::string>& keys) {
        pelvaro = startPelvaro(display());
        if (waitForDialog() == 0) {
            ADD_FAILURE() << "no setup dialog";
            return false;
        }
        type(keys, display());
        if (const std::string failed = answerBox(x, soundCaption, {"Return"}, display());
            !failed.empty()) {
            ADD_FAILURE() << failed;
            return false;
        }
        return true;
    }

    // The same started with Return, fullscreen: the show's window, or 0 with a failure.
    XWindow startFullscreenPastTheSoundBox() {
        if (!startPastTheSoundBox({"Return"}))
            return 0;
        XWindow window = 0;
        if (!eventually([&] { return (window = x.findWindow(decoratedTitle)) != 0; }))
            ADD_FAILURE() << "no show window";
        return window;
    }

    void expectExit(int code) {
        const std::optional<int> status = pelvaro->wait();
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code)
            << *status << testing::PrintToString(pelvaro->errorLines());
    }

    std::string trace() const {
        std::ifstream file(scratch.path() / "trace.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }

    static const std::string& display() { return server->display(); }
    static inline std::unique_ptr<XServer> server;
    ScratchDirectory scratch;
    XConnection x{display()};
    std::unique_ptr<Child> pelvaro;
};

} // namespace

TEST_F(PelvaroOnWine, SetupDialogShowsTheLogoTheOptionsAndTheButtons) {
    pelvaro = startPelvaro(display());
    const XWindow dialog = waitForDialog();
    ASSERT_NE(dialog, 0u) << "no setup dialog";
    const Area area = x.area(dialog);
    auto grey = [](Rgb p) { return p.red > 200 && p.red == p.green && p.red == p.blue; };
    auto dark = [](Rgb p) { return p.red < 100 && p.green < 100 && p.blue < 100; };
    EXPECT_TRUE(eventually([&] { return showsLogo(x, area); }));
    // The options and the buttons below the logo carry words on the dialog's face, once Wine has
    // painted every control: it paints them one by one, after the logo.
    const Area lower{area.x, area.y + area.height * 3 / 4, area.width, area.height / 4};
    EXPECT_TRUE(eventually([&] {
        return x.shareOf(lower, grey) > 0.5 && x.shareOf(lower, dark) > 0.02;
    })) << "face "
        << x.shareOf(lower, grey) << ", words " << x.shareOf(lower, dark);
    EXPECT_TRUE(saveScreenshot(x, area, SCREENSHOT_DIR "/wine_setup_dialog.png"));

    // Escape leaves the dialog open: the mnemonic after it still finds it and aborts.
    x.watchMaps();
    type({"Escape"}, display());
    type({"alt+a"}, display());
    expectExit(255);
    EXPECT_EQ(x.windowsMapped(), 0) << "no show window after an abort";
    EXPECT_EQ(trace(), "");
}

TEST_F(PelvaroOnWine, ReturnStartsTheShowWhichTellsOfTheMissingSoundtrackOnce) {
    const XWindow window = startFullscreenPastTheSoundBox();
    ASSERT_NE(window, 0u);
    // Fullscreen with a mode Xvfb cannot set: a popup of the mode's size at the top left.
    const Area area = x.area(window);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 640);
    EXPECT_EQ(area.height, 480);
    // Three moments of the timeline's first ten seconds, in order.
    for (int picture : {1, 2, 3})
        EXPECT_TRUE(eventually([&] { return x.shareOf(area, showsSlot(picture)) == 1.0; }))
            << "slot " << picture;
    EXPECT_EQ(x.findWindow(soundCaption), 0u) << "one box only";
    type({"Escape"}, display());
    expectExit(0);

    EXPECT_EQ(boxTexts(pelvaro->errorLines()), std::vector<std::string>{"File not found"});
    const std::string labels = trace();
    EXPECT_EQ(labels.rfind("defaultdefault", 0), 0u) << labels.substr(0, 80);
    EXPECT_NE(labels.find("retten er sattscene1scene1"), std::string::npos);
}

TEST_F(PelvaroOnWine, WithoutAnOutputDeviceTellsSoAndPlaysSilent) {
    ASSERT_TRUE(writeShowMedia(scratch.path(), 1.0));
    useSoundDevice(scratch.path(), false);
    const XWindow window = startFullscreenPastTheSoundBox();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(eventually([&] { return x.shareOf(x.area(window), showsAPicture) == 1.0; }));
    type({"Escape"}, display());
    expectExit(0);
    EXPECT_EQ(boxTexts(pelvaro->errorLines()),
              std::vector<std::string>{"Error initializing output device."});
}

// Windowed, the show draws exactly the size chosen: the window's frame is worked out for the
// caption Windows gives it. Found on the whole screen, as the title soon carries the frame rate.
TEST_F(PelvaroOnWine, WindowedDrawsExactlyTheChosenSize) {
    // The keyboard starts on "&start"; two tabs on is "Fullscreen".
    ASSERT_TRUE(startPastTheSoundBox({"Tab", "Tab", "space", "Return"}));
    const std::string size = screenSize(display()).value_or("0x0");
    const Area screen{0, 0, std::stoi(size), std::stoi(size.substr(size.find('x') + 1))};
    Area drawn{};
    EXPECT_TRUE(eventually([&] {
        drawn = boundsOf(x.pixels(screen), screen.width, showsAPicture);
        return drawn.width == 640 && drawn.height == 480;
    })) << "drawn "
        << drawn.width << "x" << drawn.height;
    EXPECT_TRUE(saveScreenshot(x, screen, SCREENSHOT_DIR "/wine_windowed.png"));
    type({"Escape"}, display());
    expectExit(0);
}

// The real show, windowed, from its own data to its own end past 132 s, with the frame rate in
// its title; its labels follow one another as the Linux program's do (held to the schedule by
// the whole-show tests).
TEST_F(PelvaroOnWine, PlaysTheRealShowWindowedToItsOwnEnd) {
    pelvaro = startPelvaro(display(), SHOW_FOLDER);
    ASSERT_NE(waitForDialog(), 0u) << "no setup dialog";
    // The keyboard starts on "&start"; two tabs on is "Fullscreen".
    type({"Tab", "Tab", "space", "Return"}, display());
    std::string title;
    EXPECT_TRUE(showsItsFrameRate(display(), title)) << title;
    const auto started = std::chrono::steady_clock::now();
    std::optional<int> status;
    while (!status && std::chrono::steady_clock::now() - started < 200s)
        status = pelvaro->wait();
    ASSERT_TRUE(status) << "the show did not end by itself";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_GT(std::chrono::steady_clock::now() - started, 125s);
    EXPECT_EQ(distinctLabels(traceLabels(trace())), showLabels);
}

// Fullscreen on a screen that can change modes: 640x480 for the show, and the desktop's own
// mode back after Escape and after a crash of the program.
struct Ending {
    const char* name;
    int exitCode;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class WineFullscreen : public OnDummyXorg, public ::testing::WithParamInterface<Ending> {
protected:
    static void SetUpTestSuite() {
        useWinePrefix();
        OnDummyXorg::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        endWine();
        OnDummyXorg::TearDownTestSuite();
    }
};

TEST_P(WineFullscreen, GivesTheDesktopItsModeBack) {
    ScratchDirectory scratch;
    ASSERT_TRUE(writeShowMedia(scratch.path(), 1.0));
    useSoundDevice(scratch.path(), true);
    XConnection x(display());
    ASSERT_TRUE(x.open());
    Child pelvaro({"wine", PELVARO_WINDOWS_PROGRAM}, display().c_str());
    ASSERT_TRUE(eventually([&] { return x.findWindow(dialogCaption) != 0; }));
    type({"Return"}, display());
    XWindow window = 0;
    ASSERT_TRUE(eventually([&] { return (window = x.findWindow(decoratedTitle)) != 0; }));
    ASSERT_TRUE(eventually([&] { return screenSize(display()) == "640x480"; }));
    EXPECT_TRUE(eventually([&] { return x.shareOf(x.area(window), showsAPicture) == 1.0; }));

    if (GetParam().exitCode == 0) {
        type({"Escape"}, display());
    } else {
        const std::string report =
            runProgram({"wine", CRASH_PROBE, "pelvaro.exe"}, display().c_str());
        const std::string said = "pelvaro.exe ended with " + std::to_string(GetParam().exitCode);
        EXPECT_NE(report.find(said + "."), std::string::npos) << report;
    }
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == GetParam().exitCode) << *status;
    EXPECT_TRUE(eventually([&] { return screenSize(display()) == "1024x768"; }));
}

INSTANTIATE_TEST_SUITE_P(Wine, WineFullscreen,
                         ::testing::Values(Ending{"Escape", 0}, Ending{"Crash", 70}),
                         [](const auto& info) { return std::string(info.param.name); });
