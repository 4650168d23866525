// The real program, fullscreen under Xorg with the dummy video driver, ended by a signal from
// outside: SIGINT and SIGTERM close it as its viewer would; a crash gives the screen its mode
// back before the process is gone; a kill, of the program or of its whole process group, leaves
// that to the watchdog.
#include "tests/platform/desktop/dummy_xorg.h"
#include "tests/show/show_media.h"
#include "tests/show/show_on_screen.h"
#include "tests/sound/mp3_files.h"

#include <sys/wait.h>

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

class PelvaroSignals : public OnDummyXorg, public ::testing::WithParamInterface<Ending> {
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

} // namespace
