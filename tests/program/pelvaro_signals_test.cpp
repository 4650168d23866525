// The real program, fullscreen under Xorg with the dummy video driver, ended by a signal from
// outside: SIGINT, SIGTERM and SIGHUP close what is on screen as its viewer would, in the
// dialog, a box or the show; a crash gives the screen its mode back before the process is gone;
// a kill, of the program or of its whole process group, leaves that to the watchdog. The same
// under window managers, which must not keep the dialog from the keyboard nor the show from the
// whole screen.
#include "tests/support/desktop/dummy_xorg.h"
#include "tests/support/desktop/keyboard.h"
#include "tests/support/desktop/sessions.h"
#include "tests/program/closing_signals.h"
#include "tests/program/show_on_screen.h"
#include "tests/support/mp3_files.h"
#include "tests/support/show_media.h"

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

const char decoratedTitle[] = "(Pelvaro, fast-intro) -- [640x480^32^16]";

struct Ending {
    const char* name;
    int signal;
    bool wholeGroup;
    bool closes;        // ends as after the close request, exit code 0; else dies of the signal
    bool restoredAtEnd; // the mode is back when the process is reaped; else soon after
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

// The show's test pictures in a folder of the test's own, and SDL's own sound device.
class ShowOnDummyXorg : public OnDummyXorg {
protected:
    void SetUp() override {
        OnDummyXorg::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        scratch = std::make_unique<ScratchDirectory>();
        ASSERT_TRUE(writeShowMedia(scratch->path(), 1.0));
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    std::unique_ptr<ScratchDirectory> scratch;
};

class PelvaroSignals : public ShowOnDummyXorg, public ::testing::WithParamInterface<Ending> {};

TEST_P(PelvaroSignals, LeaveTheDesktopInItsMode) {
    const Ending& ending = GetParam();
    // A process group of its own, and the trace in a file, as a shell would start it.
    Child pelvaro({"setsid", "sh", "-c", "exec \"$0\" > trace.txt", PELVARO_PROGRAM},
                  display().c_str());
    XConnection x(display());
    ASSERT_TRUE(x.open());
    // "&start" by the keyboard, once the setup dialog holds it.
    XWindow dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = x.findWindow("Setup Dialog")) != 0; }));
    ASSERT_TRUE(eventually([&] { return x.hasFocus(dialog); }));
    runProgram({"xdotool", "key", "Return"}, display().c_str());
    XWindow window = 0;
    ASSERT_TRUE(eventually([&] { return (window = x.findWindow(decoratedTitle)) != 0; }));
    ASSERT_TRUE(eventually([&] { return screenSize(display()) == "640x480"; }));
    ASSERT_TRUE(eventually([&] { return x.shareOf(x.area(window), showsAPicture) == 1.0; }))
        << "the show runs";

    if (ending.wholeGroup)
        pelvaro.signalGroup(ending.signal);
    else
        pelvaro.signal(ending.signal);
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status) << "the program did not end";
    if (ending.restoredAtEnd)
        EXPECT_EQ(screenSize(display()), "1024x768") << "the mode is back before the end";
    else
        EXPECT_TRUE(eventually([&] { return screenSize(display()) == "1024x768"; }));

    if (ending.closes) {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        // Flushed to its last label: nothing cut off where a buffer ended.
        std::ifstream trace(scratch->path() / "trace.txt");
        const std::string labels{std::istreambuf_iterator<char>(trace), {}};
        const std::regex whole("(default|retten er satt|scene1)+");
        EXPECT_TRUE(std::regex_match(labels, whole)) << labels.size() << " bytes";
    } else {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == ending.signal) << *status;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, PelvaroSignals,
                         ::testing::Values(Ending{"Sigint", SIGINT, false, true, true},
                                           Ending{"Sigterm", SIGTERM, false, true, true},
                                           Ending{"Sigsegv", SIGSEGV, false, false, true},
                                           Ending{"Sigabrt", SIGABRT, false, false, true},
                                           Ending{"Sigkill", SIGKILL, false, false, false},
                                           Ending{"SigkillOfTheProcessGroup", SIGKILL, true, false,
                                                  false}),
                         [](const auto& info) { return std::string(info.param.name); });

class PelvaroClosedBySignals : public ShowOnDummyXorg,
                               public ::testing::WithParamInterface<Closing> {};

// Brings the program, just started, to the state by the keyboard.
void reachState(State state, const XConnection& x, const std::string& display) {
    XWindow dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = x.findWindow("Setup Dialog")) != 0; }));
    ASSERT_TRUE(eventually([&] { return x.hasFocus(dialog); }));
    if (state == State::box) {
        type({"alt+o"}, display);
        ASSERT_TRUE(eventually([&] { return x.findWindow("About") != 0; }));
    }
    if (state == State::show) {
        type({"Return"}, display);
        XWindow window = 0;
        ASSERT_TRUE(eventually([&] { return (window = x.findWindow(decoratedTitle)) != 0; }));
        ASSERT_TRUE(eventually([&] { return screenSize(display) == "640x480"; }));
        ASSERT_TRUE(eventually([&] { return x.shareOf(x.area(window), showsAPicture) == 1.0; }));
    }
}

TEST_P(PelvaroClosedBySignals, WithinASecondWithTheModeBack) {
    const Closing& closing = GetParam();
    Child pelvaro({"setsid", "sh", "-c", "exec \"$0\" > trace.txt", PELVARO_PROGRAM},
                  display().c_str());
    XConnection x(display());
    ASSERT_TRUE(x.open());
    reachState(closing.state, x, display());
    if (HasFatalFailure())
        return;
    ClosingTimer closingTimer(pelvaro);
    pelvaro.signal(closing.signal);
    closingTimer.waitForEnd();
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_LT(closingTimer.elapsed(), closingLimit);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == closingExitCode(closing.state))
        << *status;
    EXPECT_EQ(screenSize(display()), "1024x768");
}

INSTANTIATE_TEST_SUITE_P(Desktop, PelvaroClosedBySignals, ::testing::ValuesIn(closings),
                         [](const auto& info) { return std::string(info.param.name); });

// Under a window manager: how the show ends, and which manager.
struct Managed {
    const char* name;
    const char* manager;
    bool killed; // the whole process group by SIGKILL, else Escape
};

void PrintTo(const Managed& managed, std::ostream* out) {
    *out << managed.name;
}

class PelvaroUnderWindowManager : public ShowOnDummyXorg,
                                  public ::testing::WithParamInterface<Managed> {};

TEST_P(PelvaroUnderWindowManager, DialogHoldsTheKeyboardShowCoversTheScreenModeComesBack) {
    const Managed& managed = GetParam();
    std::string why;
    const std::unique_ptr<WindowManager> manager =
        WindowManager::start(managed.manager, display(), why);
    if (manager == nullptr)
        GTEST_SKIP() << why;
    Child pelvaro({"setsid", "sh", "-c", "exec \"$0\" > trace.txt", PELVARO_PROGRAM},
                  display().c_str());
    XConnection x(display());
    ASSERT_TRUE(x.open());
    reachState(State::show, x, display());
    if (HasFatalFailure())
        return;
    // The whole screen is the show's: nothing of the manager's above it or beside it.
    EXPECT_TRUE(eventually([&] { return x.shareOf({0, 0, 640, 480}, showsAPicture) == 1.0; }));
    if (managed.killed) {
        pelvaro.signalGroup(SIGKILL);
        ASSERT_TRUE(pelvaro.wait());
        EXPECT_TRUE(eventually([&] { return screenSize(display()) == "1024x768"; }));
        return;
    }
    type({"Escape"}, display());
    const std::optional<int> status = pelvaro.wait();
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(screenSize(display()), "1024x768");
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, PelvaroUnderWindowManager,
    ::testing::Values(Managed{"OpenboxThenEscape", "openbox", false},
                      Managed{"OpenboxThenSigkillOfTheProcessGroup", "openbox", true},
                      Managed{"MutterThenEscape", "mutter", false},
                      Managed{"MutterThenSigkillOfTheProcessGroup", "mutter", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
