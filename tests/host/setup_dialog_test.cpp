// The setup dialog in front of the run, answered by scripts on the headless machine: what each
// answer makes of the settings and of the run.
#include "host/demo_system.h"
#include "platform/headless/control.h"
#include "resources/resource.h"
#include "tests/host/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using headless::clickControl;
using headless::closeDialog;
using headless::pressDialogKey;

// The five values a host runs with, compared as a whole, so one check covers size, colour, depth
// and mode.
struct Settings {
    uint32_t width, height, colour, depth;
    int32_t mode;
    bool operator==(const Settings&) const = default;
};

// googletest finds this PrintTo by argument lookup and uses it to print a Settings in failure
// messages.
void PrintTo(const Settings& s, std::ostream* out) {
    *out << s.width << "x" << s.height << " colour " << s.colour << " depth " << s.depth
         << (s.mode ? " fullscreen" : " windowed");
}

// makeHost's default size and depths with fullscreen on, which these tests treat as the host as
// the entry makes it.
constexpr Settings entry{640, 480, 32, 16, 1};

// Reads the host's globals as they stand when called; after a run they show what the dialog's
// answer left in them.
Settings current() {
    return {screenWidth, screenHeight, colourBits, depthBits, fullscreen};
}

class SetupDialog : public HostFixture {
protected:
    // The host as the entry makes it, or with other settings, with the dialog in front.
    int32_t runWith(std::vector<headless::DialogStep> steps, Settings host = entry) {
        DemoSystem& system =
            makeHost(host.mode, "", host.width, host.height, host.colour, host.depth);
        // With showSetupDialog set, run shows the dialog first, and the queued script answers it.
        system.showSetupDialog = 1;
        // Two frames show that the loop went on past the dialog's end, not only that it began.
        endAfterFrames = 2;
        headless::scriptDialog(std::move(steps));
        // Tracing from before run lets windowCreated look for CreateWindowExA across the whole
        // run, dialog included.
        headless::recordCalls(true);
        return system.run();
    }

    static bool windowCreated() {
        const std::vector<std::string>& calls = headless::calls();
        return std::find(calls.begin(), calls.end(), "CreateWindowExA") != calls.end();
    }
};

// host is what the host is made with, steps the dialog's script, chosen the settings expected
// after the run.
struct Started {
    const char* name;
    Settings host;
    std::vector<headless::DialogStep> steps;
    Settings chosen;
};

} // namespace

TEST_F(SetupDialog, EachAnswerThatStartsGivesItsSettingsAndTheShowRuns) {
    const Settings windowed{640, 480, 32, 16, 0};
    // A check box flips on each click, so two clicks on fullscreenBox leave it as it was. Among
    // the size buttons only the last one clicked counts, so 1280x1024, 1024x768, then 800x600
    // gives 800x600.
    const Started cases[] = {
        {"start untouched", entry, {clickControl(startButton)}, entry},
        {"fullscreen cleared",
         entry,
         {clickControl(fullscreenBox), clickControl(startButton)},
         windowed},
        {"fullscreen cleared and checked again",
         entry,
         {clickControl(fullscreenBox), clickControl(fullscreenBox), clickControl(startButton)},
         entry},
        {"32bpp zbuffer checked",
         entry,
         {clickControl(depth32Box), clickControl(startButton)},
         {640, 480, 32, 32, 1}},
        {"32bpp mode cleared",
         entry,
         {clickControl(colour32Box), clickControl(startButton)},
         {640, 480, 16, 16, 1}},
        {"800x600",
         entry,
         {clickControl(size800x600Button), clickControl(startButton)},
         {800, 600, 32, 16, 1}},
        {"1024x768",
         entry,
         {clickControl(size1024x768Button), clickControl(startButton)},
         {1024, 768, 32, 16, 1}},
        {"1280x1024",
         entry,
         {clickControl(size1280x1024Button), clickControl(startButton)},
         {1280, 1024, 32, 16, 1}},
        {"the last of several radio clicks",
         entry,
         {clickControl(size1280x1024Button), clickControl(size1024x768Button),
          clickControl(size800x600Button), clickControl(startButton)},
         {800, 600, 32, 16, 1}},
        {"back to 640x480",
         entry,
         {clickControl(size1024x768Button), clickControl(size640x480Button),
          clickControl(startButton)},
         entry},
        {"sound cleared", entry, {clickControl(soundBox), clickControl(startButton)}, entry},
        {"escape ignored", entry, {pressDialogKey(VK_ESCAPE), clickControl(startButton)}, entry},
        {"return presses start", entry, {pressDialogKey(VK_RETURN)}, entry},
        {"alt+s", entry, {pressDialogKey('S', true)}, entry},
        {"tab from start to fullscreen, space clears it, return starts",
         entry,
         {pressDialogKey(VK_TAB), pressDialogKey(VK_TAB), pressDialogKey(VK_SPACE),
          pressDialogKey(VK_RETURN)},
         windowed},
        {"tab past sound to the checked size, down to the next size, return starts",
         entry,
         {pressDialogKey(VK_TAB), pressDialogKey(VK_TAB), pressDialogKey(VK_TAB),
          pressDialogKey(VK_TAB), pressDialogKey(VK_DOWN), pressDialogKey(VK_RETURN)},
         {800, 600, 32, 16, 1}},
        {"shift+tab wraps back to about, tab on to start, space presses it",
         entry,
         {[](HWND) { headless::pressKey(VK_SHIFT, true); }, pressDialogKey(VK_TAB),
          [](HWND) { headless::pressKey(VK_SHIFT, false); }, pressDialogKey(VK_TAB),
          pressDialogKey(VK_SPACE)},
         entry},
        // The size always starts at 640x480; the other marks follow the host's settings.
        {"host made with 1024x768", {1024, 768, 32, 16, 1}, {clickControl(startButton)}, entry},
        {"host made windowed, 16 bits colour, 32 bits depth",
         {800, 600, 16, 32, 0},
         {clickControl(startButton)},
         {640, 480, 16, 32, 0}},
    };
    for (const Started& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        EXPECT_EQ(runWith(c.steps, c.host), 0);
        // current() is read after the run, so this checks what the dialog's answer left in the
        // host's globals.
        EXPECT_EQ(current(), c.chosen);
        // The quit message that ended the dialog did not end the loop.
        EXPECT_EQ(initCalls, 1);
        EXPECT_EQ(frameCalls, 2);
        // The client size follows the chosen size, not the size the host was made with; the host
        // made at 1024x768 opens at 640x480.
        EXPECT_EQ(openedWindow.clientWidth, static_cast<int>(c.chosen.width));
        EXPECT_EQ(openedWindow.clientHeight, static_cast<int>(c.chosen.height));
        // One run shows the dialog exactly once.
        EXPECT_EQ(headless::dialogsShown().size(), 1u);
    }
}

TEST_F(SetupDialog, AbortAndTheCloseBoxEndTheRunWithoutAWindow) {
    struct Ending {
        const char* name;
        std::vector<headless::DialogStep> steps;
    };
    // Each ending must leave the settings as the host was made, even after changes made inside the
    // dialog before abort.
    const Ending endings[] = {
        {"abort", {clickControl(abortButton)}},
        {"alt+a", {pressDialogKey('A', true)}},
        {"close box", {closeDialog()}},
        {"alt+f4", {pressDialogKey(VK_F4, true)}},
        {"changes, then abort",
         {clickControl(fullscreenBox), clickControl(size800x600Button), clickControl(abortButton)}},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        headless::reset();
        EXPECT_EQ(runWith(ending.steps), -1);
        EXPECT_EQ(running, 0);
        // The call trace also catches a window that was made and then destroyed, which windows()
        // alone would not show.
        EXPECT_FALSE(windowCreated());
        EXPECT_TRUE(headless::windows().empty());
        EXPECT_EQ(initCalls, 0);
        EXPECT_TRUE(headless::messageBoxes().empty());
        EXPECT_EQ(current(), entry) << "nothing is taken over";
    }
}

TEST_F(SetupDialog, AboutShowsItsBoxOwnedByTheDialogAndTheMarksStay) {
    std::vector<UINT> before;
    std::vector<UINT> after;
    // Returns a dialog step that appends the check state of each listed control, in this fixed
    // order, to the vector it was given. The vector is captured by reference, so the steps fill
    // before and after in place.
    auto marks = [](std::vector<UINT>& into) {
        return [&into](HWND dialog) {
            for (int id : {fullscreenBox, soundBox, size640x480Button, size800x600Button,
                           size1024x768Button, size1280x1024Button, depth32Box, colour32Box})
                into.push_back(
                    static_cast<UINT>(SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0)));
        };
    };
    // Marks are read just before and just after About, so equal vectors show that About changed no
    // control.
    EXPECT_EQ(runWith({clickControl(fullscreenBox), clickControl(size1024x768Button),
                       clickControl(depth32Box), marks(before), clickControl(aboutButton),
                       marks(after), clickControl(startButton)}),
              0);
    ASSERT_EQ(headless::messageBoxes().size(), 1u);
    const headless::MessageBoxRecord& box = headless::messageBoxes()[0];
    EXPECT_EQ(box.caption, "About");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    ASSERT_EQ(headless::dialogsShown().size(), 1u);
    // The About box's owner is the one dialog shown, not a null owner like the host's error boxes.
    EXPECT_EQ(box.owner, headless::dialogsShown()[0]);
    EXPECT_FALSE(box.text.empty());
    // From the entry settings after the clicks: fullscreen cleared, sound checked as it starts,
    // 1024x768 the only checked size, 32 bits depth now checked and 32 bits colour still checked.
    const std::vector<UINT> expected{BST_UNCHECKED, BST_CHECKED,   BST_UNCHECKED, BST_UNCHECKED,
                                     BST_CHECKED,   BST_UNCHECKED, BST_CHECKED,   BST_CHECKED};
    EXPECT_EQ(before, expected);
    EXPECT_EQ(after, expected);
    // Start then gives 1024x768, 32 bits colour, 32 bits depth and windowed.
    EXPECT_EQ(current(), (Settings{1024, 768, 32, 32, 0}));
}

TEST_F(SetupDialog, RadioButtonsClearOneAnotherAndCheckBoxesToggle) {
    const int sizes[] = {size640x480Button, size800x600Button, size1024x768Button,
                         size1280x1024Button};
    std::vector<std::vector<UINT>> seen;
    auto record = [&](HWND dialog) {
        std::vector<UINT> states;
        for (int id : sizes)
            states.push_back(
                static_cast<UINT>(SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0)));
        states.push_back(
            static_cast<UINT>(SendMessageA(GetDlgItem(dialog, soundBox), BM_GETCHECK, 0, 0)));
        seen.push_back(states);
    };
    EXPECT_EQ(runWith({record, clickControl(size1280x1024Button), record,
                       clickControl(size1280x1024Button), record, clickControl(soundBox),
                       clickControl(size800x600Button), record, clickControl(abortButton)}),
              -1);
    // At first 640x480 and sound are checked. Clicking 1280x1024 moves the mark to it, and a
    // second click on it changes nothing. Clearing sound and clicking 800x600 gives the last row.
    // BST_CHECKED is 1 and BST_UNCHECKED 0.
    const std::vector<std::vector<UINT>> expected{
        {1, 0, 0, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}, {0, 1, 0, 0, 0}};
    EXPECT_EQ(seen, expected);
}
