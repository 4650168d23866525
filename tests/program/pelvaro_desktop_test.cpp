// The real program on the desktop backend under Xvfb, in a folder holding the show's media:
// watched from outside through the X server and the audio SDL was given.
#include "tests/support/desktop/keyboard.h"
#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"
#include "tests/program/show_on_screen.h"
#include "tests/resources/logo_pixels.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace {

const char decoratedTitle[] = "(Pelvaro, fast-intro) -- [640x480^32^16]";
const char dialogCaption[] = "Setup Dialog";
const char soundCaption[] = "DUDIZA ZA ZUDOVOV";
constexpr double soundtrackSeconds = 1.0;
constexpr size_t bytesPerSecond = 44100 * 2 * 2;

// Seconds from the first to the last audible sample of 16-bit stereo at 44.1 kHz.
double audibleSeconds(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof(sample)))
        samples.push_back(sample);
    auto audible = [](int16_t s) { return std::abs(s) > 300; };
    auto first = std::find_if(samples.begin(), samples.end(), audible);
    auto last = std::find_if(samples.rbegin(), samples.rend(), audible);
    if (first == samples.end())
        return 0;
    return static_cast<double>(last.base() - first) / (2 * 44100.0);
}

// A place in the dialog, in dialog units, on the screen: the dialog is 261 by 182 units.
struct DialogPoint {
    int x, y;
};

void click(const Area& dialog, DialogPoint point, const std::string& display) {
    const int x = dialog.x + point.x * dialog.width / 261;
    const int y = dialog.y + point.y * dialog.height / 182;
    runProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
               display.c_str());
}

// Middles of controls of the template.
constexpr DialogPoint fullscreenMiddle{37, 167};
constexpr DialogPoint startMiddle{229, 132};

class PelvaroOnXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = XServer::xvfb(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_NE(server, nullptr) << "Xvfb did not start";
        ASSERT_TRUE(x.open());
        folder = testFolder("desktop");
        ASSERT_TRUE(writeShowMedia(folder, soundtrackSeconds));
        previous = fs::current_path();
        fs::current_path(folder);
    }

    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("ALSA_CONFIG_PATH");
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // The setup dialog on screen with the keyboard; its window, or 0.
    XWindow waitForDialog() {
        XWindow dialog = 0;
        if (!eventually([&] { return (dialog = x.findWindow(dialogCaption)) != 0; }))
            return 0;
        return eventually([&] { return x.hasFocus(dialog); }) ? dialog : 0;
    }

    // "&start" by the keyboard: Return presses the default button.
    void startFromDialog() {
        ASSERT_NE(waitForDialog(), 0u) << "no setup dialog with the keyboard";
        type({"Return"}, display());
    }

    // No window manager hands it the keyboard: the sound box takes it from the show's window
    // itself, and one Return, to whatever holds the keyboard, answers it.
    void answerSoundBox() { ASSERT_EQ(answerBox(x, soundCaption, {"Return"}, display()), ""); }

    // The show's window once it is there, or 0.
    XWindow showWindow() {
        XWindow window = 0;
        eventually([&] { return (window = x.findWindow(decoratedTitle)) != 0; });
        return window;
    }

    // Escape ends the run with exit code 0.
    void endWithEscape(Child& program) {
        type({"Escape"}, display());
        const std::optional<int> status = program.wait();
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status)) << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << testing::PrintToString(program.errorLines());
    }

    static const std::string& display() { return server->display(); }
    static inline std::unique_ptr<XServer> server;
    // Without a server, SetUp fails before the connection is used.
    XConnection x{server ? server->display() : ""};
    fs::path folder;
    fs::path previous;
};

} // namespace

TEST_F(PelvaroOnXvfb, DrawsFullscreenFramesAndPlaysTheSoundtrackToItsEnd) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "device.raw").c_str(), 1);
    Child pelvaro({PELVARO_PROGRAM}, display().c_str());

    startFromDialog();
    const XWindow window = showWindow();
    ASSERT_NE(window, 0u) << "no show window";
    const Area area = x.area(window);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 640);
    EXPECT_EQ(area.height, 480);
    EXPECT_TRUE(eventually([&] { return x.shareOf(area, showsAPicture) == 1.0; }))
        << "the show's pictures fill the screen";

    // The device keeps taking silence after the music: wait for half a second of it.
    const fs::path device = folder / "device.raw";
    EXPECT_TRUE(eventually([&] {
        std::error_code error;
        return fs::file_size(device, error) > (soundtrackSeconds + 0.5) * bytesPerSecond;
    }));
    EXPECT_EQ(x.findWindow(soundCaption), 0u) << "no sound failure box";
    EXPECT_NE(x.findWindow(decoratedTitle), 0u) << "the fullscreen title never changes";
    endWithEscape(pelvaro);

    EXPECT_NEAR(audibleSeconds(device), soundtrackSeconds, 0.1);
    for (const std::string& line : pelvaro.errorLines())
        EXPECT_EQ(line.find(soundCaption), std::string::npos) << line;
}

// The pictures of the timeline's first ten seconds, in order; slot 0's brief opening shows in
// the trace, which the program writes to a file here.
TEST_F(PelvaroOnXvfb, PlaysTheTimelineFromItsFirstPicture) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Child pelvaro({"sh", "-c", "exec \"$0\" > trace.txt", PELVARO_PROGRAM}, display().c_str());

    startFromDialog();
    const XWindow window = showWindow();
    ASSERT_NE(window, 0u) << "no show window";
    const Area area = x.area(window);
    for (int picture : {1, 2, 3})
        EXPECT_TRUE(eventually([&] { return x.shareOf(area, showsSlot(picture)) == 1.0; }))
            << "slot " << picture;
    endWithEscape(pelvaro);

    std::ifstream trace(folder / "trace.txt");
    const std::string labels{std::istreambuf_iterator<char>(trace), {}};
    EXPECT_EQ(labels.rfind("defaultdefault", 0), 0u) << labels.substr(0, 80);
    EXPECT_NE(labels.find("defaultretten er sattretten er satt"), std::string::npos);
    EXPECT_NE(labels.find("retten er sattscene1scene1"), std::string::npos);
    EXPECT_EQ(labels.find('\n'), std::string::npos);
}

// A trace that nobody reads, its pipe closed from the start: the show goes on regardless, past
// the frames whose labels fill the output's buffer, and ends as usual.
TEST_F(PelvaroOnXvfb, GoesOnWhenTheReaderOfItsTraceIsGone) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Child pelvaro({"bash", "-c", "set -o pipefail; \"$0\" | true", PELVARO_PROGRAM},
                  display().c_str());

    startFromDialog();
    const XWindow window = showWindow();
    ASSERT_NE(window, 0u) << "no show window";
    // Ten seconds into the show, several thousand labels on.
    EXPECT_TRUE(eventually([&] { return x.shareOf(x.area(window), showsSlot(30)) == 1.0; }));
    endWithEscape(pelvaro);
}

TEST_F(PelvaroOnXvfb, WithoutAnAudioDeviceShowsTheBoxAndGoesOnSilent) {
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    Child pelvaro({PELVARO_PROGRAM}, display().c_str());

    startFromDialog();
    answerSoundBox();

    const XWindow window = showWindow();
    ASSERT_NE(window, 0u) << "no show window";
    EXPECT_TRUE(eventually([&] { return x.hasFocus(window); })) << "the show has the keyboard back";
    EXPECT_TRUE(eventually([&] { return x.shareOf(x.area(window), showsAPicture) == 1.0; }));
    EXPECT_EQ(x.findWindow(soundCaption), 0u) << "one box only: the soundtrack itself opens";
    endWithEscape(pelvaro);
}

// ALSA with no card, on any machine: its configuration names one that no machine has. ALSA
// tells of the card on standard error unless told not to; the user reads our line alone.
TEST_F(PelvaroOnXvfb, WithoutASoundCardOnlyItsOwnLineIsOnStandardError) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::ofstream(folder / "alsa.conf") << "pcm.default {\n    type hw\n    card NoSuchCard\n}\n";
    setenv("ALSA_CONFIG_PATH", (folder / "alsa.conf").c_str(), 1);
    Child pelvaro({PELVARO_PROGRAM}, display().c_str());

    startFromDialog();
    answerSoundBox();
    endWithEscape(pelvaro);
    const std::vector<std::string> errors = pelvaro.errorLines();
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind("pelvaro: no sound: ALSA: ", 0), 0u) << errors[0];
}

// SIGTERM while the sound box waits for its viewer: the box goes, and the run ends as after
// the window's close request.
TEST_F(PelvaroOnXvfb, SigtermDuringTheSoundBoxEndsTheRun) {
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    Child pelvaro({PELVARO_PROGRAM}, display().c_str());
    startFromDialog();
    ASSERT_TRUE(eventually([&] { return x.findWindow(soundCaption) != 0; }));
    pelvaro.signal(SIGTERM);
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// The real program with its setup dialog on screen and holding the keyboard.
class SetupDialogOnXvfb : public PelvaroOnXvfb {
protected:
    void SetUp() override {
        PelvaroOnXvfb::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pelvaro.emplace(std::vector<std::string>{PELVARO_PROGRAM}, display().c_str());
        dialog = waitForDialog();
        ASSERT_NE(dialog, 0u) << "no setup dialog with the keyboard";
    }

    // Alt+A ends the process with exit code -1.
    void abortWithAltA() {
        type({"alt+a"}, display());
        expectAborted();
    }

    void expectAborted() {
        const std::optional<int> status = pelvaro->wait();
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status)) << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 255);
    }

    std::optional<Child> pelvaro;
    XWindow dialog = 0;
};

TEST_F(SetupDialogOnXvfb, ShowsCentredWithItsLogoOptionsAndButtons) {
    // Dialog units by the font's metrics: 6 by 13 pixels for four by eight units.
    const Area area = x.area(dialog);
    EXPECT_EQ(area.width, 392);
    EXPECT_EQ(area.height, 296);
    EXPECT_EQ(area.x, (1024 - area.width) / 2);
    EXPECT_EQ(area.y, (768 - area.height) / 2);

    auto grey = [](Rgb p) {
        return std::abs(p.red - 0xf0) <= 2 && p.red == p.green && p.red == p.blue;
    };
    auto dark = [](Rgb p) { return p.red < 100 && p.green < 100 && p.blue < 100; };
    // The logo at 11, 14 units shows the bitmap as it is, pixel for pixel.
    const Area logo{area.x + 17, area.y + 23, 358, 165};
    EXPECT_TRUE(eventually([&] { return x.pixels(logo) == logoPixels(); }));
    // The options box and the three buttons beside it carry words on the dialog's face.
    const Area options{area.x + 11, area.y + 203, 262, 81};
    const Area buttons{area.x + 306, area.y + 203, 75, 82};
    EXPECT_GT(x.shareOf(options, grey), 0.5);
    EXPECT_GT(x.shareOf(options, dark), 0.03);
    EXPECT_GT(x.shareOf(buttons, dark), 0.01);
    EXPECT_EQ(x.findWindow(decoratedTitle), 0u) << "nothing of the show before an answer";
    abortWithAltA();
}

TEST_F(SetupDialogOnXvfb, ClicksOnFullscreenAndStartGiveAWindowedRunWithTheFrameRate) {
    const Area area = x.area(dialog);
    click(area, fullscreenMiddle, display());
    click(area, startMiddle, display());

    std::string title;
    EXPECT_TRUE(showsItsFrameRate(display(), title)) << title;
    EXPECT_EQ(x.findWindow(dialogCaption), 0u) << "the dialog is gone";
    EXPECT_EQ(x.findWindow(soundCaption), 0u) << "SDL's dummy driver is a device too";
    endWithEscape(*pelvaro);
}

// Ways to abort: the button's mnemonic, the keyboard's close command and the close box.
class AbortOnXvfb : public SetupDialogOnXvfb, public ::testing::WithParamInterface<const char*> {};

TEST_P(AbortOnXvfb, EndsTheProcessWithMinusOneAndNoWindowAfterIt) {
    x.watchMaps();
    if (std::string(GetParam()) == "close box")
        x.requestClose(dialog);
    else
        type({GetParam()}, display());
    expectAborted();
    EXPECT_EQ(x.windowsMapped(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktop, AbortOnXvfb, ::testing::Values("alt+a", "alt+F4", "close box"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

TEST_F(SetupDialogOnXvfb, EscapeLeavesTheDialogOpenAndAboutShowsItsBoxOverIt) {
    type({"Escape"}, display());
    // Keys are taken in order: only a dialog still open answers Alt+O.
    type({"alt+o"}, display());
    XWindow about = 0;
    ASSERT_TRUE(eventually([&] { return (about = x.findWindow("About")) != 0; }));
    EXPECT_TRUE(eventually([&] { return x.hasFocus(about); }));
    type({"Return"}, display());
    ASSERT_TRUE(eventually([&] { return x.findWindow("About") == 0; }));
    EXPECT_NE(x.findWindow(dialogCaption), 0u);
    abortWithAltA();
}

// Without any display, none set or DISPLAY naming a server that is not there: the window cannot be
// made, one line on standard error says why, and the exit code is that of the failed step.
class PelvaroWithoutDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(PelvaroWithoutDisplay, SaysSoOnceAndEndsWithTheWindowsExitCode) {
    ScratchDirectory folder;
    ASSERT_TRUE(writeShowMedia(folder.path(), soundtrackSeconds));
    Child pelvaro({PELVARO_PROGRAM}, GetParam());
    EXPECT_EQ(pelvaro.readRest(), std::vector<std::string>{});
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    const std::string why = GetParam() == nullptr
                                ? "neither WAYLAND_DISPLAY nor DISPLAY is set"
                                : std::string("cannot open X display ") + GetParam();
    EXPECT_EQ(pelvaro.errorLines(),
              std::vector<std::string>{"pelvaro: no display (" + why +
                                       "): no window, screen mode or message box"});
}

INSTANTIATE_TEST_SUITE_P(Desktop, PelvaroWithoutDisplay, ::testing::Values(nullptr, ":4242"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param ? "Unreachable" : "Unset");
                         });
