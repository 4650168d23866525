// Dialogs of the platform core on the headless machine, from a template of the test's own: the
// automatic controls, the commands the procedure gets, and the dialog manager's keyboard.
#include "platform/headless/control.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

using headless::clickControl;
using headless::pressDialogKey;

// The resource id programResources gives the layout and show asks DialogBoxParamA for.
constexpr int templateId = 7;
// Clicking this control makes procedure post quit, which ends each dialog; the tests expect show
// to return 0 then.
constexpr int endButton = 99;
constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// Two radio groups, the second started by WS_GROUP; a check box, a group box and a push button
// that is not the default one.
const DialogItem items[] = {
    {child | BS_AUTORADIOBUTTON, 0, 0, 0, 10, 10, 1, buttonClass, "&one"},
    {child | BS_AUTORADIOBUTTON, 0, 0, 10, 10, 10, 2, buttonClass, "two"},
    {child | BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 20, 10, 10, 3, buttonClass, "three"},
    {child | BS_AUTORADIOBUTTON, 0, 0, 30, 10, 10, 4, buttonClass, "four"},
    {child | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0, 40, 10, 10, 5, buttonClass, "Fish && &Chips"},
    {child | BS_GROUPBOX, 0, 0, 50, 10, 10, 6, buttonClass, "&Group"},
    {child | BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 60, 10, 10, endButton, buttonClass, "&end"},
};
// std::size keeps the item count in step with the items array.
const DialogTemplate layout{
    WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 80, "test", 8, 400, 0, "Sans", items, std::size(items)};

// A single call to the dialog procedure. The defaulted == lets a test match the message and both
// parameters at once.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

// gtest finds this by argument-dependent lookup and uses it to print a Received in failure
// messages.
void PrintTo(const Received& received, std::ostream* out) {
    *out << "{" << received.message << ", " << received.wParam << ", " << received.lParam << "}";
}

// Shared by procedure and the tests; SetUp empties it so each test sees only its own dialog's
// calls.
std::vector<Received> received;
INT_PTR initAnswer = 0;

// Records every call and answers WM_INITDIALOG with initAnswer, so a case can pick the
// first-message answer. Any command from endButton posts quit, which ends the dialog's loop.
INT_PTR CALLBACK procedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG)
        return initAnswer;
    if (message == WM_COMMAND && LOWORD(wParam) == endButton)
        PostQuitMessage(0);
    return 0;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        received.clear();
        initAnswer = 0;
    }
    void TearDown() override { headless::reset(); }

    // The steps are scripted before DialogBoxParamA runs, so they act on the live dialog inside
    // its loop; the template is found through programResources by templateId.
    static INT_PTR show(std::vector<headless::DialogStep> steps) {
        headless::scriptDialog(std::move(steps));
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr,
                               procedure, 0);
    }

    // The check states of controls 1 to 5, read by a step.
    static headless::DialogStep readChecks(std::vector<std::vector<UINT>>& into) {
        // into is captured by reference, so it must outlive the dialog. Each run of the step
        // appends one row of five states, for controls 1 to 5 in order.
        return [&into](HWND dialog) {
            std::vector<UINT> states;
            for (int id = 1; id <= 5; ++id)
                states.push_back(
                    static_cast<UINT>(SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0)));
            into.push_back(states);
        };
    }

    // The commands the procedure got, as (id, notification) pairs.
    static std::vector<std::pair<int, int>> commands() {
        // LOWORD of wParam is the control id and HIWORD the notification code; other messages are
        // skipped.
        std::vector<std::pair<int, int>> found;
        for (const Received& r : received)
            if (r.message == WM_COMMAND)
                found.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
        return found;
    }
};

} // namespace

// The table the platform core searches for resources, holding one entry: the dialog layout under
// templateId.
const ResourceTable& programResources() {
    static const Resource entries[] = {{RT_DIALOG, templateId, &layout, sizeof layout}};
    static const ResourceTable table{entries, std::size(entries)};
    return table;
}

// Clicking 1 and then 3 leaves both checked, because WS_GROUP on 3 starts a second group. Clicking
// 2 clears only 1, and clicking 4 clears only 3. The check box, control 5, stays 0 in each of the
// three rows.
TEST_F(Dialogs, RadioButtonsClearOnlyTheirOwnGroup) {
    std::vector<std::vector<UINT>> seen;
    EXPECT_EQ(show({clickControl(1), clickControl(3), readChecks(seen), clickControl(2),
                    readChecks(seen), clickControl(4), readChecks(seen), clickControl(endButton)}),
              0);
    const std::vector<std::vector<UINT>> expected{
        {1, 0, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, 1, 0, 1, 0}};
    EXPECT_EQ(seen, expected);
}

// The first step keeps the check box's handle so the command's lParam can be compared with it.
// received[1] is the first command, right after WM_INITDIALOG.
TEST_F(Dialogs, ClicksReachTheProcedureAsCommandsWithTheControlsIdAndHandle) {
    HWND five = nullptr;
    EXPECT_EQ(show({[&](HWND dialog) { five = GetDlgItem(dialog, 5); }, clickControl(5),
                    clickControl(6), clickControl(endButton)}),
              0);
    ASSERT_EQ(received.front().message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(commands(),
              (std::vector<std::pair<int, int>>{{5, BN_CLICKED}, {endButton, BN_CLICKED}}))
        << "a group box is no button";
    const Received first{WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(five)};
    EXPECT_EQ(received[1], first);
}

TEST_F(Dialogs, KeysOfTheDialogManager) {
    struct Case {
        const char* name;
        INT_PTR initAnswer;
        std::vector<headless::DialogStep> steps;
        std::vector<std::pair<int, int>> commands;
    };
    // In "Fish && &Chips" the doubled ampersand is a literal one, so C is the check box's
    // mnemonic; O is the mnemonic of "&one". In the return case the key presses the end button
    // itself, so the single expected end command is that one.
    const std::vector<Case> cases{
        {"escape is the cancel command", 0, {pressDialogKey(VK_ESCAPE)}, {{IDCANCEL, BN_CLICKED}}},
        {"return without a default button is IDOK", 0, {pressDialogKey(VK_RETURN)}, {{IDOK, 0}}},
        {"a mnemonic clicks its control, with or without alt",
         0,
         {pressDialogKey('C', true), pressDialogKey('O')},
         {{5, BN_CLICKED}, {1, BN_CLICKED}}},
        {"a group box's mnemonic clicks nothing", 0, {pressDialogKey('G')}, {}},
        {"a zero answer to the first message still leaves the first tab stop the keyboard",
         0,
         {pressDialogKey(VK_SPACE)},
         {{5, BN_CLICKED}}},
        {"a non-zero answer to the first message focuses the first tab stop",
         1,
         {pressDialogKey(VK_SPACE)},
         {{5, BN_CLICKED}}},
        {"tab goes round the tab stops only",
         0,
         {pressDialogKey(VK_TAB), pressDialogKey(VK_TAB), pressDialogKey(VK_SPACE)},
         {{5, BN_CLICKED}}},
        {"return presses the push button with the focus",
         0,
         {pressDialogKey(VK_TAB), pressDialogKey(VK_RETURN)},
         {}},
        {"a checked radio button is a tab stop",
         0,
         {[](HWND dialog) { SendMessageA(GetDlgItem(dialog, 2), BM_SETCHECK, BST_CHECKED, 0); },
          [](HWND) { headless::pressKey(VK_SHIFT, true); }, pressDialogKey(VK_TAB),
          [](HWND) { headless::pressKey(VK_SHIFT, false); }, pressDialogKey(VK_SPACE)},
         {{2, BN_CLICKED}}},
        {"arrows go round the group and check the radio buttons they reach",
         0,
         {pressDialogKey(VK_UP), pressDialogKey(VK_DOWN), pressDialogKey(VK_RIGHT),
          pressDialogKey(VK_DOWN), pressDialogKey(VK_DOWN), pressDialogKey(VK_LEFT)},
         {{4, BN_CLICKED}, {3, BN_CLICKED}}},
    };
    // Each case gets a fresh dialog. The end click is appended to its steps and its command to the
    // expected list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is called by hand so each case starts from a reset machine with an empty received,
        // as a separate test would.
        SetUp();
        initAnswer = c.initAnswer;
        std::vector<headless::DialogStep> steps = c.steps;
        steps.push_back(clickControl(endButton));
        EXPECT_EQ(show(steps), 0);
        std::vector<std::pair<int, int>> expected = c.commands;
        expected.emplace_back(endButton, BN_CLICKED);
        EXPECT_EQ(commands(), expected);
    }
}
