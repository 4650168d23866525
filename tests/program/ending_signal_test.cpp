// SIGINT and SIGTERM during the show, in the process that runs it: the program's entry ends as
// after the window's close request, with the same teardown in the same order.
#include "platform/core/ending_signals.h"
#include "platform/headless/control.h"
#include "tests/program/show_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

// A named way to ask the show to end, run from inside a frame.
struct Ending {
    const char* name;
    std::function<void()> request;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class EndingSignals : public ShowFolderTest, public ::testing::WithParamInterface<Ending> {
protected:
    void SetUp() override {
        ShowFolderTest::SetUp();
        // The handlers are set before playShow. Without them, a raised SIGINT or SIGTERM would
        // take the default action and end the test process itself.
        platform::catchEndingSignals();
    }
    void TearDown() override {
        // Restores the default actions, so later tests in the process do not keep the show's
        // handlers.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        ShowFolderTest::TearDown();
    }
};

TEST_P(EndingSignals, EndTheShowAsTheCloseRequestDoes) {
    // Every message box is answered with OK.
    headless::onMessageBox([](const headless::MessageBoxRecord&) { return IDOK; });
    int frames = 0;
    std::vector<std::string> calls;
    const ShowRun run = playShow(runEntry, steady(30), [&] {
        // Calls are recorded only from the 40th frame on, so the expected list starts at the
        // request.
        if (++frames == 40) {
            headless::recordCalls(true);
            GetParam().request();
        }
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(frames, 40) << "no frame after the request";
    // The message loop meets the quit first; after that come the display mode restored, the cursor
    // shown, the context released and deleted, then the DC, window and class.
    const std::vector<std::string> ending{
        "PeekMessageA",   "DispatchMessageA",       "PostQuitMessage",
        "PeekMessageA",   "ChangeDisplaySettingsA", "ShowCursor",
        "wglMakeCurrent", "wglDeleteContext",       "ReleaseDC",
        "DestroyWindow",  "UnregisterClassA"};
    EXPECT_EQ(headless::calls(), ending);
    // The teardown leaves the desktop's display mode and a visible cursor.
    EXPECT_EQ(headless::currentDisplayMode(), headless::desktopMode());
    EXPECT_TRUE(headless::cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Show, EndingSignals,
                         ::testing::Values(Ending{"CloseRequest", [] { headless::requestClose(); }},
                                           Ending{"Sigint", [] { std::raise(SIGINT); }},
                                           Ending{"Sigterm", [] { std::raise(SIGTERM); }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
