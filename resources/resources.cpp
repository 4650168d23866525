// The program's resources: the setup dialog's template and its logo.
#include "platform/resources.h"
#include "resources/logo.h"
#include "resources/resource.h"

#include <iterator>

namespace {

// Every control is a visible child of the dialog.
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD pushButton = child | BS_FLAT | WS_TABSTOP;
constexpr DWORD checkBox = child | BS_AUTOCHECKBOX | BS_FLAT | WS_TABSTOP;
// Radio buttons carry no tab stop.
constexpr DWORD radioButton = child | BS_AUTORADIOBUTTON | BS_FLAT;

// In tab order; no control starts a group, so the four radio buttons are one.
const DialogItem setupItems[] = {
    {pushButton | BS_DEFPUSHBUTTON, 0, 204, 125, 50, 14, startButton, buttonClass, "&start"},
    {pushButton | BS_PUSHBUTTON, 0, 204, 140, 50, 14, abortButton, buttonClass, "&abort"},
    {child | BS_GROUPBOX, 0, 7, 125, 175, 50, -1, buttonClass, "Options"},
    {child | SS_BITMAP, 0, 11, 14, 239, 102, -1, staticClass, MAKEINTRESOURCEA(logoBitmap)},
    {checkBox, 0, 13, 162, 48, 10, fullscreenBox, buttonClass, "Fullscreen"},
    {checkBox, 0, 63, 162, 37, 10, soundBox, buttonClass, "Sound"},
    {radioButton, 0, 13, 136, 43, 10, size640x480Button, buttonClass, "640x480"},
    {radioButton, 0, 13, 149, 43, 10, size800x600Button, buttonClass, "800x600"},
    {radioButton, 0, 63, 136, 47, 10, size1024x768Button, buttonClass, "1024x768"},
    {radioButton, 0, 63, 149, 51, 10, size1280x1024Button, buttonClass, "1280x1024"},
    {checkBox, 0, 115, 149, 59, 10, depth32Box, buttonClass, "32bpp zbuffer"},
    {checkBox, 0, 115, 136, 55, 10, colour32Box, buttonClass, "32bpp mode"},
    {child | BS_GROUPBOX, 0, 7, 7, 247, 113, -1, buttonClass, ""},
    {pushButton | BS_PUSHBUTTON, 0, 204, 161, 50, 14, aboutButton, buttonClass, "ab&out"},
};

const DialogTemplate setupDialog{
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT,
    0,
    0,
    0,
    261,
    182,
    "Setup Dialog",
    8,
    400,
    0,
    "Microsoft Sans Serif",
    setupItems,
    std::size(setupItems),
};

} // namespace

// The table and its entries are function-local statics, built on the first call and kept for the
// program's life, so the pointers in it stay valid. The resource script writer reads this same
// table.
const ResourceTable& programResources() {
    static const Resource entries[] = {
        {RT_DIALOG, setupDialogTemplate, &setupDialog, sizeof setupDialog},
        {RT_BITMAP, logoBitmap, logoBitmapBytes, logoBitmapSize},
    };
    // The count comes from the array, so adding an entry needs no other change.
    static const ResourceTable table{entries, std::size(entries)};
    return table;
}
