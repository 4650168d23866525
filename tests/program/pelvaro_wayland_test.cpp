// The real program in Wayland sessions as users have them, with both WAYLAND_DISPLAY and DISPLAY
// set: weston's desktop, where the output is read back and typed on, and mutter's headless one.
// The setup dialog and the boxes are GTK's on Wayland, the show SDL's; fullscreen fills the
// output's height with the picture's shape kept, and the desktop keeps its own mode.
#include "tests/support/desktop/sessions.h"
#include "tests/program/closing_signals.h"
#include "tests/program/show_on_screen.h"
#include "tests/resources/logo_pixels.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

const Rgb dialogFace{240, 240, 240};
const Rgb black{0, 0, 0};

// The smallest area that holds every pixel of the screen that passes the test.
std::optional<Area> boundsOf(const std::vector<Rgb>& screen, int width,
                             const std::function<bool(Rgb)>& test) {
    int left = width, top = -1, right = -1, bottom = -1;
    for (size_t i = 0; i < screen.size(); ++i) {
        if (!test(screen[i]))
            continue;
        const int x = static_cast<int>(i % width);
        const int y = static_cast<int>(i / width);
        left = std::min(left, x);
        right = std::max(right, x);
        top = top < 0 ? y : top;
        bottom = y;
    }
    if (right < 0)
        return std::nullopt;
    return Area{left, top, right - left + 1, bottom - top + 1};
}

// Where the picture shows: the rows and columns that hold a line of its grey, the commonest of
// the slots' on the screen, so that a few such pixels elsewhere, in the cursor say, do not count.
std::optional<Area> pictureBounds(const std::vector<Rgb>& screen, int width) {
    std::map<int, long> greys;
    for (const Rgb& pixel : screen)
        if (showsAPicture(pixel))
            ++greys[pixel.red];
    if (greys.empty())
        return std::nullopt;
    const int grey = std::max_element(greys.begin(), greys.end(), [](auto a, auto b) {
                         return a.second < b.second;
                     })->first;
    const int height = static_cast<int>(screen.size()) / width;
    std::vector<int> rows(height), columns(width);
    for (size_t i = 0; i < screen.size(); ++i)
        if (screen[i] == Rgb{grey, grey, grey}) {
            ++rows[i / width];
            ++columns[i % width];
        }
    constexpr int line = 50;
    auto first = [](const std::vector<int>& counts) {
        return static_cast<int>(
            std::find_if(counts.begin(), counts.end(), [](int n) { return n >= line; }) -
            counts.begin());
    };
    auto last = [](const std::vector<int>& counts) {
        return static_cast<int>(counts.rend() - std::find_if(counts.rbegin(), counts.rend(),
                                                             [](int n) { return n >= line; })) -
               1;
    };
    const int left = first(columns), top = first(rows);
    if (left == width || top == height)
        return std::nullopt;
    return Area{left, top, last(columns) - left + 1, last(rows) - top + 1};
}

// Where the picture is shown whole and unchanged on the screen, if it is.
std::optional<Area> find(const std::vector<Rgb>& screen, int width, const std::vector<Rgb>& picture,
                         int pictureWidth) {
    const int height = static_cast<int>(screen.size()) / width;
    const int pictureHeight = static_cast<int>(picture.size()) / pictureWidth;
    for (int y = 0; y + pictureHeight <= height; ++y)
        for (int x = 0; x + pictureWidth <= width; ++x) {
            bool same = true;
            for (int row = 0; row < pictureHeight && same; ++row)
                same = std::equal(picture.begin() + row * pictureWidth,
                                  picture.begin() + (row + 1) * pictureWidth,
                                  screen.begin() + (y + row) * width + x);
            if (same)
                return Area{x, y, pictureWidth, pictureHeight};
        }
    return std::nullopt;
}

double shareIn(const std::vector<Rgb>& screen, int width, const Area& area,
               const std::function<bool(Rgb)>& test) {
    long passed = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            passed += test(screen[static_cast<size_t>(y) * width + x]) ? 1 : 0;
    return static_cast<double>(passed) / (static_cast<double>(area.width) * area.height);
}

// The share of the area's two-by-two blocks, on even places, that are not one colour: 0 for a
// picture drawn at half the size and doubled, well above for one drawn at the full size.
double finerThanDoubled(const std::vector<Rgb>& screen, int width, const Area& area) {
    long blocks = 0, fine = 0;
    for (int y = area.y & ~1; y + 1 < area.y + area.height; y += 2)
        for (int x = area.x & ~1; x + 1 < area.x + area.width; x += 2) {
            const Rgb corner = screen[static_cast<size_t>(y) * width + x];
            ++blocks;
            fine += (screen[static_cast<size_t>(y) * width + x + 1] != corner ||
                     screen[static_cast<size_t>(y + 1) * width + x] != corner ||
                     screen[static_cast<size_t>(y + 1) * width + x + 1] != corner)
                        ? 1
                        : 0;
        }
    return blocks == 0 ? 0.0 : static_cast<double>(fine) / blocks;
}

fs::path screenshotFile(const std::string& name) {
    return fs::path(SCREENSHOT_DIR) / (name + ".png");
}

class PelvaroOnWeston : public ::testing::Test {
protected:
    void SetUp() override { startSession(1); }

    void startSession(int scale) {
        std::string why;
        session = WestonSession::start(scale, why);
        if (session == nullptr)
            GTEST_SKIP() << "no Wayland session here: " << why;
        scratch = std::make_unique<ScratchDirectory>();
        ASSERT_TRUE(writeShowMedia(scratch->path(), 1.0));
    }

    void startProgram(const std::vector<std::string>& chosen = {}) {
        std::vector<std::string> variables = session->variables();
        variables.insert(variables.end(), chosen.begin(), chosen.end());
        // A sound device of SDL's own, so that no box comes unasked.
        variables.push_back("SDL_AUDIODRIVER=dummy");
        pelvaro =
            std::make_unique<Child>(std::vector<std::string>{PELVARO_PROGRAM}, nullptr, variables);
    }

    // The setup dialog's place on the output, found by its logo, once it is there; it is saved
    // as a screenshot.
    std::optional<Area> waitForDialog(const std::string& screenshot) {
        std::optional<Area> logo;
        std::vector<Rgb> screen;
        eventually([&] {
            screen = session->screen();
            logo = find(screen, WestonSession::width, logoPixels(), logoWidth);
            return logo.has_value();
        });
        savePng(screenshotFile(screenshot), screen, WestonSession::width, WestonSession::height);
        return logo;
    }

    std::vector<Rgb> waitForScreen(const std::function<bool(const std::vector<Rgb>&)>& test,
                                   const std::string& screenshot) {
        std::vector<Rgb> screen;
        eventually([&] { return test(screen = session->screen()); });
        savePng(screenshotFile(screenshot), screen, WestonSession::width, WestonSession::height);
        return screen;
    }

    void expectEndsWith(int exitCode) {
        const std::optional<int> status = pelvaro->wait();
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == exitCode) << *status;
    }

    std::unique_ptr<WestonSession> session;
    std::unique_ptr<ScratchDirectory> scratch;
    std::unique_ptr<Child> pelvaro;
};

// The whole output shows the picture where it is 4:3 across the output's full height, centred,
// and black beside it.
bool fullscreenWithBars(const std::vector<Rgb>& screen) {
    constexpr int shown = WestonSession::height * 4 / 3;
    constexpr int bar = (WestonSession::width - shown) / 2;
    const int width = WestonSession::width;
    const int height = WestonSession::height;
    return !screen.empty() &&
           shareIn(screen, width, {0, 0, bar, height}, [](Rgb pixel) { return pixel == black; }) ==
               1.0 &&
           shareIn(screen, width, {bar + shown, 0, bar, height},
                   [](Rgb pixel) { return pixel == black; }) == 1.0 &&
           shareIn(screen, width, {bar, 0, shown, height}, showsAPicture) == 1.0;
}

TEST_F(PelvaroOnWeston, DialogThenFullscreenOverTheWholeOutputThenEscape) {
    startProgram();
    ASSERT_TRUE(waitForDialog("weston-dialog")) << "no setup dialog on the output";
    session->type({"Return"});
    const std::vector<Rgb> screen = waitForScreen(fullscreenWithBars, "weston-fullscreen");
    EXPECT_TRUE(fullscreenWithBars(screen)) << "see " << screenshotFile("weston-fullscreen");
    session->type({"Escape"});
    expectEndsWith(0);
    EXPECT_EQ(pelvaro->errorLines(), std::vector<std::string>{}) << "no GLib or GTK warning";
}

TEST_F(PelvaroOnWeston, WindowedIsADecoratedWindowOfTheChosenSizeClosedByItsCloseButton) {
    // A nested weston now and then stops following the pointer that the tests warp on the X
    // server it runs in, its cursor left elsewhere, so that a click goes nowhere. Where the
    // click did not end the program, the program and the session are started afresh; a program
    // that ignores its close button ignores it in every session. No session is begun after a
    // minute, so that the test ends with its findings well before it would be stopped.
    const auto lastStart = std::chrono::steady_clock::now() + 60s;
    for (int attempt = 1;; ++attempt) {
        SCOPED_TRACE("session " + std::to_string(attempt));
        if (attempt > 1) {
            pelvaro.reset();
            session.reset();
            startSession(1);
            if (IsSkipped())
                return;
        }
        startProgram();
        ASSERT_TRUE(waitForDialog("weston-dialog-for-windowed")) << "no setup dialog on the output";
        // From "&start", which holds the keyboard, to "Fullscreen" by the tab order, clear it,
        // then "&start" as the default button.
        session->type({"Tab", "Tab", "space", "Return"});
        std::optional<Area> picture;
        const std::vector<Rgb> screen = waitForScreen(
            [&](const std::vector<Rgb>& now) {
                picture = pictureBounds(now, WestonSession::width);
                return picture && picture->width == 640 && picture->height == 480;
            },
            "weston-windowed");
        ASSERT_TRUE(picture) << "no picture on the output";
        ASSERT_EQ(picture->width, 640) << "see " << screenshotFile("weston-windowed");
        ASSERT_EQ(picture->height, 480) << "see " << screenshotFile("weston-windowed");
        EXPECT_EQ(shareIn(screen, WestonSession::width, *picture, showsAPicture), 1.0);
        // The decorations' title bar right above the picture: one colour but for the title.
        constexpr int titleBarHeight = 24;
        ASSERT_GE(picture->y, titleBarHeight);
        const Area titleBar{picture->x, picture->y - titleBarHeight, picture->width,
                            titleBarHeight};
        const Rgb barColour =
            screen[static_cast<size_t>(titleBar.y + 1) * WestonSession::width + titleBar.x + 2];
        ASSERT_GT(shareIn(screen, WestonSession::width, titleBar,
                          [&](Rgb pixel) { return pixel == barColour; }),
                  0.7)
            << "see " << screenshotFile("weston-windowed");
        // Its close button, at the title bar's right end.
        session->click(picture->x + picture->width - 15, picture->y - titleBarHeight / 2);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!pelvaro->ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        if (pelvaro->ended() || std::chrono::steady_clock::now() > lastStart)
            break;
        const std::string missed = "weston-windowed-click-missed-" + std::to_string(attempt);
        savePng(screenshotFile(missed), session->screen(), WestonSession::width,
                WestonSession::height);
        std::cerr << "session " << attempt << ": the click went nowhere, see "
                  << screenshotFile(missed) << "\n";
    }
    expectEndsWith(0);
}

// A user's choice of X11 holds in a Wayland session: the dialog comes through XWayland.
TEST_F(PelvaroOnWeston, ToolkitsForcedOntoX11ShowTheDialogThroughXWayland) {
    const auto started = std::chrono::steady_clock::now();
    startProgram({"GDK_BACKEND=x11", "SDL_VIDEODRIVER=x11"});
    // weston starts XWayland as the program first connects, and the program waits for it: that
    // start is the session's, so it has a patience of its own, and a failure tells which of the
    // two never came.
    ASSERT_TRUE(eventually([&] { return session->xwaylandRunning(); }))
        << "weston started no XWayland with its window manager; its log:\n"
        << session->log();
    const auto running = std::chrono::steady_clock::now();
    const bool shown = waitForDialog("weston-forced-x11-dialog").has_value();
    std::printf("XWayland's window manager after %.1f s, the dialog %.1f s after it\n",
                std::chrono::duration<double>(running - started).count(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - running).count());
    ASSERT_TRUE(shown) << "no setup dialog on the output; the program "
                       << (pelvaro->ended() ? "had ended" : "still ran") << ", and said:\n"
                       << joinLines(pelvaro->errorLines()) << "weston's log:\n"
                       << session->log();
    XConnection x(session->xDisplay());
    EXPECT_NE(x.findWindow("Setup Dialog"), 0u) << "the dialog is not an X window";
    session->type({"alt+a"});
    expectEndsWith(255);
    EXPECT_EQ(pelvaro->errorLines(), std::vector<std::string>{});
}

// The setup dialog twice the size, found by its face, as the output shows it.
std::optional<Area> scaledDialog(const std::vector<Rgb>& screen) {
    const std::optional<Area> face =
        boundsOf(screen, WestonSession::width, [](Rgb pixel) { return pixel == dialogFace; });
    return face && face->width > 700 ? face : std::nullopt;
}

class PelvaroOnScaledWeston : public PelvaroOnWeston {
protected:
    void SetUp() override { startSession(2); }

    // The logo is drawn doubled, so the dialog is found by its face, once two looks agree on it:
    // a window that is still being laid out or drawn shows parts of it.
    std::vector<Rgb> waitForDialogFace(const std::string& screenshot) {
        std::optional<Area> before;
        return waitForScreen(
            [&](const std::vector<Rgb>& now) {
                const std::optional<Area> face = scaledDialog(now);
                const bool settled = face && face == before;
                before = face;
                return settled;
            },
            screenshot);
    }
};

TEST_F(PelvaroOnScaledWeston, DialogIsTwiceTheSizeAndSharp) {
    startProgram();
    const std::vector<Rgb> screen = waitForDialogFace("weston-scale-2-dialog");
    const std::optional<Area> face = scaledDialog(screen);
    ASSERT_TRUE(face) << "no setup dialog on the output";
    // 261 dialog units are 392 pixels of the font at scale 1.
    EXPECT_NEAR(face->width, 2 * 392, 8);
    // Text and frames drawn at the output's own resolution, not at half of it and doubled.
    const Area options{face->x, face->y + face->height / 2, face->width, face->height / 2};
    EXPECT_GT(finerThanDoubled(screen, WestonSession::width, options), 0.02)
        << "see " << screenshotFile("weston-scale-2-dialog");
    pelvaro->signal(SIGTERM);
    expectEndsWith(255);
}

// Windowed, the chosen size in the desktop's units; fullscreen, the whole output as at scale 1.
class PelvaroOnScaledWestonShown : public PelvaroOnScaledWeston,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(PelvaroOnScaledWestonShown, AtTheChosenSizeInTheDesktopsUnits) {
    const bool fullscreen = GetParam();
    startProgram();
    waitForDialogFace("weston-scale-2-dialog-before-the-show");
    if (fullscreen)
        session->type({"Return"});
    else
        session->type({"Tab", "Tab", "space", "Return"});
    std::optional<Area> picture;
    const std::string shot = fullscreen ? "weston-scale-2-fullscreen" : "weston-scale-2-windowed";
    const std::vector<Rgb> screen = waitForScreen(
        [&](const std::vector<Rgb>& now) {
            picture = pictureBounds(now, WestonSession::width);
            return fullscreen ? fullscreenWithBars(now)
                              : picture && picture->width == 1280 && picture->height == 960;
        },
        shot);
    if (fullscreen) {
        EXPECT_TRUE(fullscreenWithBars(screen)) << "see " << screenshotFile(shot);
    } else {
        ASSERT_TRUE(picture) << "see " << screenshotFile(shot);
        EXPECT_EQ(picture->width, 2 * 640);
        EXPECT_EQ(picture->height, 2 * 480);
    }
    session->type({"Escape"});
    expectEndsWith(0);
}

INSTANTIATE_TEST_SUITE_P(Wayland, PelvaroOnScaledWestonShown, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "Fullscreen" : "Windowed");
                         });

class PelvaroOnWestonClosedBySignals : public PelvaroOnWeston,
                                       public ::testing::WithParamInterface<Closing> {};

// GTK's own face, which a message box has and the template dialog does not.
bool boxFace(Rgb pixel) {
    return pixel == Rgb{246, 245, 244};
}

TEST_P(PelvaroOnWestonClosedBySignals, WithinASecondAsItsViewerWouldClose) {
    const Closing& closing = GetParam();
    startProgram();
    ASSERT_TRUE(waitForDialog("weston-signal-dialog")) << "no setup dialog on the output";
    if (closing.state == State::box) {
        session->type({"alt+o"});
        const std::vector<Rgb> screen = waitForScreen(
            [](const std::vector<Rgb>& now) {
                return std::count_if(now.begin(), now.end(), boxFace) > 10000;
            },
            "weston-about-box");
        ASSERT_GT(std::count_if(screen.begin(), screen.end(), boxFace), 10000) << "no box";
    }
    if (closing.state == State::show) {
        session->type({"Return"});
        ASSERT_TRUE(fullscreenWithBars(waitForScreen(fullscreenWithBars, "weston-signal-show")));
    }
    ClosingTimer closingTimer(*pelvaro);
    pelvaro->signal(closing.signal);
    closingTimer.waitForEnd();
    expectEndsWith(closingExitCode(closing.state));
    EXPECT_LT(closingTimer.elapsed(), closingLimit);
}

INSTANTIATE_TEST_SUITE_P(Wayland, PelvaroOnWestonClosedBySignals, ::testing::ValuesIn(closings),
                         [](const auto& info) { return std::string(info.param.name); });

// mutter's headless session, GNOME's compositor: its keyboard answers the dialog and ends the
// show, which writes its trace meanwhile.
TEST(PelvaroOnMutter, DialogThenTheShowThenEscape) {
    std::string why;
    const std::unique_ptr<MutterSession> session = MutterSession::start(why);
    if (session == nullptr)
        GTEST_SKIP() << "no headless mutter here: " << why;
    ScratchDirectory scratch;
    ASSERT_TRUE(writeShowMedia(scratch.path(), 1.0));
    std::vector<std::string> variables = session->variables();
    variables.push_back("SDL_AUDIODRIVER=dummy");
    // The trace unbuffered, so that its first label tells that the show has begun.
    Child pelvaro({"sh", "-c", "exec stdbuf -o0 \"$0\" > trace.txt", PELVARO_PROGRAM}, nullptr,
                  variables);
    constexpr unsigned returnKey = 0xff0d;
    constexpr unsigned escapeKey = 0xff1b;
    // Return starts the show once the dialog holds the keyboard; in the show it does nothing.
    const fs::path trace = scratch.path() / "trace.txt";
    EXPECT_TRUE(eventually([&] {
        session->type({returnKey});
        return fs::exists(trace) && fs::file_size(trace) > 0;
    })) << "the show did not start";
    // Escape ends it once the show's window holds the keyboard.
    EXPECT_TRUE(eventually([&] { return session->type({escapeKey}) && pelvaro.ended(); }));
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(pelvaro.errorLines(), std::vector<std::string>{}) << "no GLib or GTK warning";
}

} // namespace
