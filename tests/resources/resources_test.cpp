// The program's resources: template 101 against its table, as data and as the layer makes the
// dialog from it, and the logo's bitmap format.
#include "platform/headless/control.h"
#include "platform/resources.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Control {
    int id;
    WORD windowClass;
    DWORD kind; // the style's type bits
    const char* caption;
    short x, y, cx, cy;
    bool tabStop;
};

constexpr DWORD childStyles = WS_CHILD | WS_VISIBLE;

// The table of template 101, in order.
const Control table[] = {
    {1000, buttonClass, BS_DEFPUSHBUTTON, "&start", 204, 125, 50, 14, true},
    {1001, buttonClass, BS_PUSHBUTTON, "&abort", 204, 140, 50, 14, true},
    {-1, buttonClass, BS_GROUPBOX, "Options", 7, 125, 175, 50, false},
    {-1, staticClass, SS_BITMAP, nullptr, 11, 14, 239, 102, false},
    {1002, buttonClass, BS_AUTOCHECKBOX, "Fullscreen", 13, 162, 48, 10, true},
    {1003, buttonClass, BS_AUTOCHECKBOX, "Sound", 63, 162, 37, 10, true},
    {1005, buttonClass, BS_AUTORADIOBUTTON, "640x480", 13, 136, 43, 10, false},
    {1008, buttonClass, BS_AUTORADIOBUTTON, "800x600", 13, 149, 43, 10, false},
    {1009, buttonClass, BS_AUTORADIOBUTTON, "1024x768", 63, 136, 47, 10, false},
    {1010, buttonClass, BS_AUTORADIOBUTTON, "1280x1024", 63, 149, 51, 10, false},
    {1006, buttonClass, BS_AUTOCHECKBOX, "32bpp zbuffer", 115, 149, 59, 10, true},
    {1011, buttonClass, BS_AUTOCHECKBOX, "32bpp mode", 115, 136, 55, 10, true},
    {-1, buttonClass, BS_GROUPBOX, "", 7, 7, 247, 113, false},
    {1004, buttonClass, BS_PUSHBUTTON, "ab&out", 204, 161, 50, 14, true},
};

// The style a control of the table carries: a visible child, flat unless a group box or the
// picture, a tab stop where the table says, and never the start of a group.
DWORD styleOf(const Control& control) {
    const bool flat = control.windowClass == buttonClass && control.kind != BS_GROUPBOX;
    return childStyles | control.kind | (flat ? BS_FLAT : 0) | (control.tabStop ? WS_TABSTOP : 0);
}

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

} // namespace

TEST(SetupDialogTemplate, DialogAsTheTableGives) {
    const DialogTemplate& dialog = setupTemplate();
    EXPECT_STREQ(dialog.caption, "Setup Dialog");
    EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                               DS_CENTER | DS_SETFONT));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(std::vector<short>({dialog.x, dialog.y, dialog.cx, dialog.cy}),
              std::vector<short>({0, 0, 261, 182}));
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.weight, 400);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_STREQ(dialog.typeface, "Microsoft Sans Serif");
}

TEST(SetupDialogTemplate, ControlsInTheTablesOrderWithTheirIdsKindsStylesAndTabStops) {
    const DialogTemplate& dialog = setupTemplate();
    ASSERT_EQ(dialog.itemCount, std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const Control& expected = table[i];
        const DialogItem& item = dialog.items[i];
        EXPECT_EQ(item.id, expected.id);
        EXPECT_EQ(item.windowClass, expected.windowClass);
        EXPECT_EQ(item.style, styleOf(expected));
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(std::vector<short>({item.x, item.y, item.cx, item.cy}),
                  std::vector<short>({expected.x, expected.y, expected.cx, expected.cy}));
        if (expected.caption != nullptr)
            EXPECT_STREQ(item.title, expected.caption);
        else
            EXPECT_EQ(item.title, MAKEINTRESOURCEA(logoBitmap)) << "the picture shows bitmap 103";
    }
}

TEST(SetupDialogTemplate, LayerMakesTheDialogAndItsControlsFromIt) {
    headless::reset();
    madeAtInit.clear();
    EXPECT_EQ(DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(setupDialogTemplate),
                              nullptr, recordAndQuit, 0),
              0);
    ASSERT_EQ(madeAtInit.size(), 1 + std::size(table));
    const headless::WindowState& dialog = madeAtInit[0];
    EXPECT_EQ(dialog.title, "Setup Dialog");
    EXPECT_EQ(std::vector<int>({dialog.width, dialog.height}), std::vector<int>({261, 182}));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const Control& expected = table[i];
        const headless::WindowState& made = madeAtInit[i + 1];
        EXPECT_EQ(made.className, expected.windowClass == buttonClass ? "Button" : "Static");
        EXPECT_EQ(made.title, expected.caption ? expected.caption : "");
        EXPECT_EQ(made.style, styleOf(expected));
        EXPECT_EQ(made.controlId, expected.id);
        EXPECT_EQ(std::vector<int>({made.x, made.y, made.width, made.height}),
                  std::vector<int>({expected.x, expected.y, expected.cx, expected.cy}));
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

TEST(LogoBitmap, HeaderMasksRowsAndSizeAsGiven) {
    const Resource& logo = resource(RT_BITMAP, logoBitmap);
    ASSERT_EQ(logo.size, sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) + 118140);
    BITMAPINFOHEADER header;
    std::memcpy(&header, logo.data, sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 358);
    EXPECT_EQ(header.biHeight, 165) << "positive: rows bottom-up";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 16);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    EXPECT_EQ(header.biSizeImage, 118140u);
    EXPECT_EQ(header.biSizeImage, 716u * 165u) << "716 bytes a row";
    DWORD masks[3];
    std::memcpy(masks, static_cast<const char*>(logo.data) + sizeof header, sizeof masks);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
}
