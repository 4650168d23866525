// The desktop backend on X servers of the tests' own: probe programs watched from outside under
// Xvfb and under Xorg with the dummy driver, whose screen can change modes, and display-mode
// changes made in this process.
#include "platform/win32.h"
#include "tests/support/desktop/dummy_xorg.h"
#include "tests/support/desktop/keyboard.h"
#include "tests/support/desktop/processes.h"
#include "tests/support/desktop/x_screen.h"

#include <gtest/gtest.h>

#include <chrono>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A window message number and its wParam, as the probe prints them. The defaulted == lets whole
// vectors be compared.
struct Message {
    unsigned number;
    unsigned long wParam;
    bool operator==(const Message&) const = default;
};

// Without this, gtest would print the structure's raw bytes in failure messages.
void PrintTo(const Message& message, std::ostream* out) {
    *out << "{" << message.number << ", " << message.wParam << "}";
}

// The messages the probe's window procedure reported, in order.
std::vector<Message> messagesIn(const std::vector<std::string>& lines) {
    std::vector<Message> messages;
    for (const std::string& line : lines) {
        Message message{};
        // Lines not of the form "message %u %lu" are skipped, so other probe output such as
        // "frame" can be interleaved. "message 5 7" gives {5, 7}.
        if (std::sscanf(line.c_str(), "message %u %lu", &message.number, &message.wParam) == 2)
            messages.push_back(message);
    }
    return messages;
}

// The probe's colour, orange, allowing for rounding.
bool orange(Rgb pixel) {
    // Red at least 250, green within 2 of 128, blue at most 5.
    return pixel.red >= 250 && std::abs(pixel.green - 128) <= 2 && pixel.blue <= 5;
}
// Light and dark serve as pixel tests passed to shareOf.
bool light(Rgb pixel) {
    return pixel.red > 200 && pixel.green > 200 && pixel.blue > 200;
}
bool dark(Rgb pixel) {
    return pixel.red < 100 && pixel.green < 100 && pixel.blue < 100;
}

class OnXvfb : public ::testing::Test {
protected:
    // One Xvfb server is shared by all the tests of the suite. It is reset after the last test,
    // and SetUp fails each test if the server never started.
    static void SetUpTestSuite() { server = XServer::xvfb(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { ASSERT_NE(server, nullptr) << "Xvfb did not start"; }
    static const std::string& display() { return server->display(); }
    // Declared inline, so the static needs no definition outside the class.
    static inline std::unique_ptr<XServer> server;
};

TEST_F(OnXvfb, WindowShowsItsFrameWithACurrentContext) {
    Child probe({probePath("probe_windowed")}, display().c_str());
    // The probe reports the current context's description, which must name the compatibility
    // profile.
    const std::optional<std::string> context = probe.readUntil("context ");
    ASSERT_TRUE(context);
    EXPECT_NE(context->find("Compatibility Profile"), std::string::npos) << *context;
    ASSERT_TRUE(probe.readUntil("frame"));

    XConnection x(display());
    ASSERT_TRUE(x.open());
    const XWindow window = x.findWindow("probe");
    ASSERT_NE(window, 0u);
    const Area area = x.area(window);
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 320);
    EXPECT_EQ(area.height, 240);
    // The whole window, and nothing beside it, shows the colour drawn.
    EXPECT_TRUE(eventually([&] { return x.shareOf(area, orange) == 1.0; }));
    // The strip from the window's right edge to x = 1024, over 768 rows, must hold no orange at
    // all.
    EXPECT_EQ(x.shareOf({area.width, 0, 1024 - area.width, 768}, orange), 0.0);

    type({"Escape"}, display());
    // The probe's own "exit 0" line is awaited before its status is collected.
    EXPECT_TRUE(probe.readUntil("exit 0"));
    const std::optional<int> status = probe.wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// Each case sends keys or a close request, then checks the start of the window procedure's message
// stream.
struct InputCase {
    const char* name;
    std::vector<std::string> keys; // none: the window manager's close request instead
    std::vector<Message> expected; // the first messages the window procedure gets, in order
    bool endsProbe;
};

void PrintTo(const InputCase& input, std::ostream* out) {
    *out << input.name;
}

class InputOnXvfb : public OnXvfb, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputOnXvfb, ReachesTheWindowProcedureAsKeysAndCloseRequests) {
    const InputCase& input = GetParam();
    Child probe({probePath("probe_windowed")}, display().c_str());
    ASSERT_TRUE(probe.readUntil("frame"));
    // With no keys, the close request goes to the probe's window through X.
    if (input.keys.empty()) {
        XConnection x(display());
        const XWindow window = x.findWindow("probe");
        ASSERT_NE(window, 0u);
        x.requestClose(window);
    } else {
        type(input.keys, display());
    }
    // Cases that leave the probe running add Escape, so that readRest ends when the probe exits.
    if (!input.endsProbe)
        type({"Escape"}, display());
    const std::vector<std::string> lines = probe.readRest();
    const std::optional<int> status = probe.wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    const std::vector<Message> messages = messagesIn(lines);
    // Only the leading messages are compared, because more may follow, such as those of the added
    // Escape.
    ASSERT_GE(messages.size(), input.expected.size());
    EXPECT_EQ(std::vector<Message>(messages.begin(), messages.begin() + input.expected.size()),
              input.expected);
    // Each message is checked, not only the expected prefix.
    for (const Message& message : messages)
        EXPECT_NE(message.number, unsigned{WM_CHAR}) << "characters are never posted";
}

// Each key gives a KEYDOWN and then its KEYUP. pressed({'B', '5'}) gives down B, up B, down 5, up
// 5.
std::vector<Message> pressed(std::initializer_list<unsigned long> keys) {
    std::vector<Message> messages;
    for (unsigned long key : keys) {
        messages.push_back({WM_KEYDOWN, key});
        messages.push_back({WM_KEYUP, key});
    }
    return messages;
}

// The letter key "b" is expected as 'B'. Alt+F4 gives two system key-downs followed by WM_CLOSE,
// with no key-ups in the expected prefix.
INSTANTIATE_TEST_SUITE_P(
    Desktop, InputOnXvfb,
    ::testing::Values(
        InputCase{"EscapeEndsTheProbe", {"Escape"}, pressed({VK_ESCAPE}), true},
        InputCase{"CloseRequestArrivesAsWmClose", {}, {{WM_CLOSE, 0}}, true},
        InputCase{"AltF4IsASystemKeyThatCloses",
                  {"alt+F4"},
                  {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, VK_F4}, {WM_CLOSE, 0}},
                  true},
        InputCase{
            "KeysCarryVirtualKeyCodes",
            {"b", "5", "F1", "F12", "Left", "Down", "space", "Return", "Tab", "BackSpace", "minus"},
            pressed({'B', '5', VK_F1, VK_F12, VK_LEFT, VK_DOWN, VK_SPACE, VK_RETURN, VK_TAB,
                     VK_BACK, 0xBD}),
            false},
        InputCase{
            "ShiftIsAKeyOfItsOwn",
            {"keydown", "shift", "key", "c", "keyup", "shift"},
            {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'C'}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_SHIFT}},
            false}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(OnXvfb, MessageBoxesShowAndGiveTheButtonPressed) {
    struct Answer {
        std::string caption;
        std::vector<std::string> keys;
        int result;
    };
    // Each caption is answered with its keys. Return gives IDOK, Escape gives IDCANCEL, and Tab
    // then Return gives IDNO.
    const Answer answers[] = {
        {"probe ok", {"Return"}, IDOK},
        {"probe okcancel", {"Escape"}, IDCANCEL},
        {"probe yesno", {"Tab", "Return"}, IDNO},
    };
    Child probe({probePath("probe_message_box")}, display().c_str());
    XConnection x(display());
    ASSERT_TRUE(x.open());
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.caption);
        XWindow box = 0;
        // box is assigned inside the lambda, so the window found outlives the retry loop.
        ASSERT_TRUE(eventually([&] { return (box = x.findWindow(answer.caption)) != 0; }));
        // On screen: a light face with dark words on it, and the keyboard is the box's.
        const Area area = x.area(box);
        EXPECT_TRUE(eventually(
            [&] { return x.shareOf(area, light) > 0.5 && x.shareOf(area, dark) > 0.002; }));
        // answerBox gives an empty string when the keys reached the box; otherwise its text shows
        // in the failure.
        EXPECT_EQ(answerBox(x, answer.caption, answer.keys, display()), "");
        // The probe prints "box", the caption and the button's result on one line.
        EXPECT_EQ(probe.readLine(), "box " + answer.caption + " " + std::to_string(answer.result));
    }
    const std::optional<int> status = probe.wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// A loop may set its window's title every frame; X needs only the newest, and not that often.
TEST_F(OnXvfb, TitlesReachXAtMostTenTimesASecondTheNewestLast) {
    // The layer finds its display as any X program does.
    setenv("DISPLAY", display().c_str(), 1);
    // DefWindowProcA is the procedure, so the window handles no message of its own.
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "titles";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "titles", "first", WS_BORDER | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                  100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    XConnection x(display());
    // Drains every queued message and then looks up the X window with the given title; the empty
    // title is used only for draining.
    const auto pumped = [&](const char* title) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        return x.findWindow(title);
    };
    XWindow shown = 0;
    ASSERT_TRUE(eventually([&] { return (shown = pumped("first")) != 0; }));
    // Title changes are counted from here on, after the first title is seen.
    x.watchTitle(shown);

    const auto start = std::chrono::steady_clock::now();
    // A thousand titles are set back to back, as a loop would set them each frame.
    for (int frame = 1; frame <= 1000; ++frame) {
        SetWindowTextA(window, ("frame " + std::to_string(frame)).c_str());
        pumped("");
    }
    // The newest title must end up on the same X window.
    EXPECT_TRUE(eventually([&] { return pumped("frame 1000") == shown; }));
    // Integer division by 100 ms: 350 ms gives 3, which with the +1 below allows 4 titles.
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start) /
                        std::chrono::milliseconds(100);
    EXPECT_LE(x.titlesSet(), tenths + 1);
    DestroyWindow(window);
}

// Without any display: DISPLAY unset, or naming a server that is not there.
class WithoutDisplay : public ::testing::TestWithParam<const char*> {};

// Every probe runs without a usable display. Standard output must match exactly, and standard
// error must hold one "no display" line followed by exactly the listed lines. Message boxes give 0
// and print their caption and text instead.
TEST_P(WithoutDisplay, WindowsAndModesFailAndBoxesSpeakOnStandardError) {
    struct Run {
        const char* probe;
        std::vector<std::string> output;
        int exitCode;
        std::vector<std::string> errorsAfterTheFirst; // the first tells that there is no display
    };
    const Run runs[] = {
        {"probe_windowed", {"CreateWindowExA failed"}, 1, {}},
        {"probe_fullscreen", {"mode -1", "CreateWindowExA failed"}, 1, {}},
        {"probe_message_box",
         {"box probe ok 0", "box probe okcancel 0", "box probe yesno 0"},
         0,
         {"probe ok: Something happened.", "probe okcancel: Go on?", "probe yesno: Really?"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.probe);
        Child probe({probePath(run.probe)}, GetParam());
        EXPECT_EQ(probe.readRest(), run.output);
        const std::optional<int> status = probe.wait();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == run.exitCode);
        const std::vector<std::string> errors = probe.errorLines();
        ASSERT_EQ(errors.size(), 1 + run.errorsAfterTheFirst.size());
        EXPECT_NE(errors[0].find("no display"), std::string::npos) << errors[0];
        EXPECT_EQ(std::vector<std::string>(errors.begin() + 1, errors.end()),
                  run.errorsAfterTheFirst);
    }
}

// A null parameter leaves DISPLAY unset; ":4242" names a server that is not running.
INSTANTIATE_TEST_SUITE_P(Desktop, WithoutDisplay, ::testing::Values(nullptr, ":4242"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param ? "Unreachable" : "Unset");
                         });

// What the other tests of the suite rely on: this server really changes modes.
TEST_F(OnDummyXorg, ServerChangesModesThroughXrandr) {
    // Sets the size through xrandr and reads it back through screenSize.
    runProgram({"xrandr", "-s", "640x480"}, display().c_str());
    EXPECT_EQ(screenSize(display()), "640x480");
    runProgram({"xrandr", "-s", "1024x768"}, display().c_str());
    EXPECT_EQ(screenSize(display()), "1024x768");
}

// Each step checks both the result code and the screen size afterwards, so a refused mode must
// leave the previous size in place.
TEST_F(OnDummyXorg, ChangesLastUntilRestoredAndUnknownModesAreRefused) {
    // The layer finds its display as any X program does.
    setenv("DISPLAY", display().c_str(), 1);
    struct Step {
        DWORD width, height, bits;
        LONG result;
        const char* screen;
    };
    const Step steps[] = {
        {640, 480, 32, DISP_CHANGE_SUCCESSFUL, "640x480"},
        {800, 600, 16, DISP_CHANGE_SUCCESSFUL, "800x600"},
        {1000, 700, 32, DISP_CHANGE_BADMODE, "800x600"},
        {640, 480, 8, DISP_CHANGE_BADMODE, "800x600"},
    };
    for (const Step& step : steps) {
        DEVMODEA mode{};
        mode.dmSize = sizeof(mode);
        // dmFields marks which of the following three fields are set.
        mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmPelsWidth = step.width;
        mode.dmPelsHeight = step.height;
        mode.dmBitsPerPel = step.bits;
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), step.result)
            << step.width << "x" << step.height << "x" << step.bits;
        EXPECT_EQ(screenSize(display()), step.screen);
    }
    // A null mode with no flags restores the size the server started with.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(screenSize(display()), "1024x768");
}

TEST_F(OnDummyXorg, CursorIsHiddenOverTheFullscreenWindow) {
    XConnection x(display());
    // The pointer is moved first, to show the check sees a visible cursor before the window
    // exists.
    type({"mousemove", "320", "240"}, display());
    EXPECT_FALSE(x.cursorHidden()) << "the desktop shows its cursor";
    Child probe({probePath("probe_fullscreen")}, display().c_str());
    ASSERT_TRUE(probe.readUntil("frame"));
    // Moving after the window shows puts the pointer over the window.
    type({"mousemove", "300", "200"}, display());
    EXPECT_TRUE(eventually([&] { return x.cursorHidden(); }));
    type({"Escape"}, display());
    EXPECT_TRUE(probe.readUntil("exit 0"));
}

// The second box comes after the show took the keyboard back from the first, later than the
// last key the box's toolkit saw: it takes the keyboard all the same.
TEST_F(OnDummyXorg, MessageBoxShowsOverTheFullscreenWindowAndGivesTheKeyboardBack) {
    Child probe({probePath("probe_fullscreen")}, display().c_str());
    ASSERT_TRUE(probe.readUntil("frame"));
    XConnection x(display());
    const XWindow show = x.findWindow("probe");
    // The box is opened twice, so the second round covers taking the keyboard after the show has
    // taken it back.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        type({"m"}, display());
        XWindow box = 0;
        ASSERT_TRUE(eventually([&] { return (box = x.findWindow("probe box")) != 0; }));
        const Area area = x.area(box);
        EXPECT_TRUE(eventually([&] { return x.shareOf(area, light) > 0.5; }))
            << "the box is drawn over the show";
        ASSERT_EQ(answerBox(x, "probe box", {"Return"}, display()), "");
        // The probe reports the button as "box 1".
        EXPECT_EQ(probe.readUntil("box "), "box 1");
        ASSERT_TRUE(eventually([&] { return x.hasFocus(show); })) << "the show has it back";
    }
    // Escape ends the show, which holds the keyboard.
    type({"Escape"}, display());
    EXPECT_TRUE(probe.readUntil("exit 0"));
    EXPECT_TRUE(probe.wait());
}

struct Ending {
    const char* name;
    // A key of null means SIGTERM is sent. A signal of 0 means a normal exit with exitCode.
    const char* key; // null: SIGTERM from outside, which closes the window
    int signal;      // 0: the probe exits with the code
    int exitCode;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class EndingOnDummyXorg : public OnDummyXorg, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingOnDummyXorg, FullscreenModeComesBackHoweverTheProgramEnds) {
    const Ending& ending = GetParam();
    Child probe({probePath("probe_fullscreen")}, display().c_str());
    // The mode change is reported before the first frame.
    ASSERT_EQ(probe.readLine(), "mode 0");
    ASSERT_TRUE(probe.readUntil("frame"));
    EXPECT_EQ(screenSize(display()), "640x480");
    XConnection x(display());
    // The window must cover all of 640x480 in orange.
    EXPECT_TRUE(eventually([&] {
        return x.shareOf({0, 0, 640, 480}, orange) == 1.0;
    })) << "the window covers the whole screen";

    if (ending.key != nullptr)
        type({ending.key}, display());
    else
        probe.signal(SIGTERM);
    const std::optional<int> status = probe.wait();
    ASSERT_TRUE(status);
    // Sigsegv and Sigabrt must end by their signal; the other cases must exit with their code.
    if (ending.signal != 0)
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == ending.signal) << *status;
    else
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == ending.exitCode) << *status;
    // The 1024x768 size must come back in every ending, the crashes included.
    EXPECT_TRUE(eventually([&] { return screenSize(display()) == "1024x768"; }))
        << "the screen stays at " << screenSize(display()).value_or("?");
}

// "x" exits with 3, "s" and "a" end by SIGSEGV and SIGABRT, and SIGTERM ends with exit code 0.
INSTANTIATE_TEST_SUITE_P(
    Desktop, EndingOnDummyXorg,
    ::testing::Values(Ending{"NormalEnd", "Escape", 0, 0}, Ending{"ErrorPathExit", "x", 0, 3},
                      Ending{"Sigterm", nullptr, 0, 0}, Ending{"Sigsegv", "s", SIGSEGV, 0},
                      Ending{"Sigabrt", "a", SIGABRT, 0}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace
