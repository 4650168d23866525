// The program's resources as the platform takes them: the dialog the layer makes from template
// 101, laid out as a dialog manager needs it, and the logo as a bitmap that fills the picture
// control showing it. What each control does is held by the tests that answer the dialog.
#include "platform/core/backend.h"
#include "platform/headless/control.h"
#include "platform/resources.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const Resource& resource(LPCSTR type, int id) {
    const ResourceTable& resources = programResources();
    for (size_t i = 0; i < resources.count; ++i)
        if (resources.entries[i].type == type && resources.entries[i].id == id)
            return resources.entries[i];
    ADD_FAILURE() << "no resource " << id;
    static const Resource none{};
    return none;
}

const DialogTemplate& setupTemplate() {
    return *static_cast<const DialogTemplate*>(resource(RT_DIALOG, setupDialogTemplate).data);
}

std::vector<headless::WindowState> madeAtInit;

INT_PTR CALLBACK recordAndQuit(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (HWND window : headless::windows())
            madeAtInit.push_back(headless::windowState(window));
        PostQuitMessage(0);
    }
    return 0;
}

// Shows template 101 until its first message; what the layer made of it, the dialog first.
void showSetupDialog() {
    headless::reset();
    madeAtInit.clear();
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(setupDialogTemplate),
                              nullptr, recordAndQuit, 0),
              0);
}

DWORD kind(const headless::WindowState& control) {
    return control.style & BS_TYPEMASK;
}

bool isGroupBox(const headless::WindowState& control) {
    return control.className == "Button" && kind(control) == BS_GROUPBOX;
}

// The buttons that send the dialog's procedure commands.
bool sendsCommands(const headless::WindowState& control) {
    return control.className == "Button" && !isGroupBox(control);
}

struct Area {
    int left, top, right, bottom;
};

Area areaOf(const headless::WindowState& control) {
    return {control.x, control.y, control.x + control.width, control.y + control.height};
}

bool overlap(const Area& a, const Area& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool holds(const Area& outer, const Area& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class SetupDialogLayout : public ::testing::Test {
protected:
    void SetUp() override {
        showSetupDialog();
        ASSERT_GT(madeAtInit.size(), 1u);
        dialog = madeAtInit[0];
        controls.assign(madeAtInit.begin() + 1, madeAtInit.end());
    }
    void TearDown() override { headless::reset(); }

    headless::WindowState dialog;
    std::vector<headless::WindowState> controls;
};

} // namespace

TEST(SetupDialogTemplate, LayerMakesTheDialogAndOneControlPerItem) {
    const DialogTemplate& layout = setupTemplate();
    showSetupDialog();
    ASSERT_EQ(madeAtInit.size(), 1 + layout.itemCount);
    const headless::WindowState& dialog = madeAtInit[0];
    EXPECT_EQ(dialog.title, layout.caption);
    EXPECT_EQ(dialog.style, layout.style);
    EXPECT_EQ(std::vector<int>({dialog.clientWidth, dialog.clientHeight}),
              std::vector<int>({layout.cx, layout.cy}));
    for (size_t i = 0; i < layout.itemCount; ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const DialogItem& item = layout.items[i];
        const headless::WindowState& made = madeAtInit[i + 1];
        EXPECT_EQ(made.className, item.windowClass == buttonClass ? "Button" : "Static");
        EXPECT_EQ(made.title, IS_INTRESOURCE(item.title) ? "" : item.title);
        EXPECT_EQ(made.style, item.style);
        EXPECT_EQ(made.exStyle, item.exStyle);
        EXPECT_EQ(made.controlId, item.id);
        EXPECT_EQ(std::vector<int>({made.x, made.y, made.width, made.height}),
                  std::vector<int>({item.x, item.y, item.cx, item.cy}));
    }
    EXPECT_TRUE(headless::windows().empty()) << "the dialog is gone once its loop ends";
    MSG left{};
    EXPECT_TRUE(PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(left.message, static_cast<UINT>(WM_QUIT)) << "the quit message stays queued";
    headless::reset();
}

TEST(SetupDialogTemplate, UnknownTemplateShowsNoDialog) {
    headless::reset();
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102), nullptr,
                              recordAndQuit, 0),
              -1);
    EXPECT_TRUE(headless::dialogsShown().empty());
    headless::reset();
}

TEST_F(SetupDialogLayout, EveryControlLiesInsideTheDialog) {
    const Area inside{0, 0, dialog.clientWidth, dialog.clientHeight};
    for (const headless::WindowState& control : controls)
        EXPECT_TRUE(holds(inside, areaOf(control)))
            << "control " << control.controlId << " \"" << control.title << "\"";
}

// A control may lie on another only inside a group box that holds it whole.
TEST_F(SetupDialogLayout, ControlsOverlapOnlyInsideAGroupBox) {
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Area a = areaOf(controls[i]);
            const Area b = areaOf(controls[j]);
            if (!overlap(a, b))
                continue;
            const bool framed = (isGroupBox(controls[i]) && holds(a, b)) ||
                                (isGroupBox(controls[j]) && holds(b, a));
            EXPECT_TRUE(framed) << "controls " << i + 1 << " and " << j + 1 << " overlap";
        }
}

// A command names its control by id; the controls that send none take no keyboard focus.
TEST_F(SetupDialogLayout, EveryButtonHasAnIdOfItsOwnAndOnlyButtonsAreTabStops) {
    std::set<int> ids;
    for (const headless::WindowState& control : controls) {
        SCOPED_TRACE("\"" + control.title + "\"");
        if (sendsCommands(control)) {
            EXPECT_NE(control.controlId, -1);
            EXPECT_TRUE(ids.insert(control.controlId).second) << "id " << control.controlId;
        } else {
            EXPECT_EQ(control.style & WS_TABSTOP, 0u) << "a tab stop";
        }
    }
}

TEST_F(SetupDialogLayout, OneDefaultPushButton) {
    int defaults = 0;
    for (const headless::WindowState& control : controls)
        defaults += sendsCommands(control) && kind(control) == BS_DEFPUSHBUTTON;
    EXPECT_EQ(defaults, 1);
}

TEST_F(SetupDialogLayout, MnemonicsAreUniqueWithinTheDialog) {
    std::set<int> letters;
    for (const headless::WindowState& control : controls) {
        const int letter = platform::mnemonic(control.title);
        EXPECT_TRUE(letter == 0 || letters.insert(letter).second)
            << "&" << static_cast<char>(letter) << " again in \"" << control.title << "\"";
    }
    EXPECT_FALSE(letters.empty());
}

// A picture control takes its bitmap's size: the bitmap fills the control's place to within
// a dialog unit, at the 6 by 13 pixels for 4 by 8 units of the dialog's 8 point font.
TEST(SetupDialogLogo, BitmapFillsItsPictureControl) {
    const DialogTemplate& layout = setupTemplate();
    const DialogItem* picture = nullptr;
    for (size_t i = 0; i < layout.itemCount; ++i)
        if (layout.items[i].windowClass == staticClass &&
            (layout.items[i].style & SS_TYPEMASK) == SS_BITMAP)
            picture = &layout.items[i];
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(IS_INTRESOURCE(picture->title));
    const Resource& logo =
        resource(RT_BITMAP, static_cast<int>(reinterpret_cast<uintptr_t>(picture->title)));
    ASSERT_GE(logo.size, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER header;
    std::memcpy(&header, logo.data, sizeof header);
    const double width = picture->cx * 6 / 4.0;
    const double height = picture->cy * 13 / 8.0;
    EXPECT_LE(header.biWidth, width);
    EXPECT_GT(header.biWidth, width - 6 / 4.0);
    EXPECT_LE(std::abs(header.biHeight), height);
    EXPECT_GT(std::abs(header.biHeight), height - 13 / 8.0);
}

// The header, its colour masks and the rows, each padded to whole 4-byte words, make up the
// resource; the masks of a 16-bit bitfields bitmap share no bit and together use all 16.
TEST(SetupDialogLogo, BitmapHeaderAgreesWithItsMasksAndRows) {
    const Resource& logo = resource(RT_BITMAP, logoBitmap);
    BITMAPINFOHEADER header;
    ASSERT_GE(logo.size, sizeof header);
    std::memcpy(&header, logo.data, sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 16);
    ASSERT_EQ(header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    const size_t rowBytes = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const size_t pixelBytes = rowBytes * static_cast<size_t>(std::abs(header.biHeight));
    EXPECT_EQ(header.biSizeImage, pixelBytes);
    DWORD masks[3];
    ASSERT_EQ(logo.size, sizeof header + sizeof masks + pixelBytes);
    std::memcpy(masks, static_cast<const char*>(logo.data) + sizeof header, sizeof masks);
    EXPECT_EQ(masks[0] & masks[1], 0u);
    EXPECT_EQ((masks[0] | masks[1]) & masks[2], 0u);
    EXPECT_EQ(masks[0] | masks[1] | masks[2], 0xFFFFu);
}
