/*
 * Handles the setup dialog shown before the window opens. On WM_INITDIALOG its boxes show the
 * current settings; Start copies the boxes and the chosen size into the shared settings; Abort or
 * closing clears running. Each of these ends the dialog's modal loop by posting a quit message,
 * which run removes from the queue afterwards.
 */
#include "host/setup_dialog.h"
#include "host/settings.h"
#include "resources/resource.h"

namespace {

const char aboutText[] = "Pelvaro, fast-intro\n\n"
                         "A picture show with music, about two minutes long.\n\n"
                         "Pictures drawn by code, music synthesised, all of it ours.\n\n"
                         "Escape ends the show early.";

void check(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_SETCHECK, BST_CHECKED, 0);
}

bool checked(HWND dialog, int id) {
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void abortRun() {
    // run checks running after the dialog and returns -1 when it is zero.
    running = 0;
    PostQuitMessage(0);
}

void takeChoices(HWND dialog) {
    fullscreen = checked(dialog, fullscreenBox) ? 1 : 0;
    // An unchecked colour or depth box means 16 bits, whatever the setting held before.
    colourBits = checked(dialog, colour32Box) ? 32 : 16;
    depthBits = checked(dialog, depth32Box) ? 32 : 16;
    struct Size {
        int button;
        uint32_t width, height;
    };
    const Size sizes[] = {{size640x480Button, 640, 480},
                          {size800x600Button, 800, 600},
                          {size1024x768Button, 1024, 768},
                          {size1280x1024Button, 1280, 1024}};
    // If no size button is checked the size stays as it was; if several are, the last one in this
    // list wins.
    for (const Size& size : sizes)
        if (checked(dialog, size.button)) {
            screenWidth = size.width;
            screenHeight = size.height;
        }
    // The choices are already stored when the quit ends the dialog's loop.
    PostQuitMessage(0);
}

} // namespace

// Always 0: the dialog manager then gives no control the keyboard at the start.
INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The size always starts at 640x480, whatever the host was made with.
        check(dialog, size640x480Button);
        check(dialog, soundBox);
        if (fullscreen)
            check(dialog, fullscreenBox);
        if (colourBits == 32)
            check(dialog, colour32Box);
        if (depthBits == 32)
            check(dialog, depth32Box);
        return 0;
    case WM_COMMAND:
        // The control's id is in the low word; the notification code in the high word is not
        // looked at.
        switch (LOWORD(wParam)) {
        case startButton:
            takeChoices(dialog);
            break;
        case abortButton:
            abortRun();
            break;
        case aboutButton:
            MessageBoxA(dialog, aboutText, "About", MB_OK | MB_ICONINFORMATION);
            break;
        default:
            // The cancel command of the Escape key among them: only abort and close end the run.
            break;
        }
        return 0;
    case WM_CLOSE:
        // Closing the dialog counts as abort, not as start.
        abortRun();
        return 0;
    default:
        return 0;
    }
}
