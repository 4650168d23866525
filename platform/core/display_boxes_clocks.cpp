// Display mode, cursor, message boxes and the clocks.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

namespace {

// The cursor's display count. It starts at 0, so the cursor shows. Each ShowCursor(TRUE) adds one
// and each FALSE takes one away, and the cursor is visible while the count is zero or more. For
// example, one FALSE from 0 gives -1 and hides it, and a TRUE then gives 0 and shows it again.
int cursorCount = 0;

} // namespace

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    platform::noteCall("ChangeDisplaySettingsA");
    // A null mode asks for the mode from before any change, and the result is always success.
    if (mode == nullptr) {
        backend::restoreDisplayMode();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD needed = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // A mode must name its width, height and depth and give nonzero sizes. A DEVMODEA whose dmSize
    // is anything else is refused as a bad mode.
    if (mode->dmSize != sizeof(DEVMODEA) || (mode->dmFields & needed) != needed ||
        mode->dmPelsWidth == 0 || mode->dmPelsHeight == 0)
        return DISP_CHANGE_BADMODE;
    // Every change is temporary, whether or not CDS_FULLSCREEN asks for it: nothing here writes
    // a setting that outlives the process.
    return backend::changeDisplayMode(mode->dmPelsWidth, mode->dmPelsHeight, mode->dmBitsPerPel);
}

int WINAPI ShowCursor(BOOL show) {
    platform::noteCall("ShowCursor");
    cursorCount += show ? 1 : -1;
    backend::setCursorVisible(cursorCount >= 0);
    return cursorCount;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    platform::noteCall("MessageBoxA");
    return backend::messageBox(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    platform::noteCall("QueryPerformanceFrequency");
    frequency->QuadPart = backend::counterFrequency();
    // TRUE only when the backend reports a nonzero frequency, though the frequency is written
    // either way.
    return frequency->QuadPart != 0 ? TRUE : FALSE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    platform::noteCall("QueryPerformanceCounter");
    count->QuadPart = backend::counter();
    return TRUE;
}

DWORD WINAPI timeGetTime(void) {
    platform::noteCall("timeGetTime");
    return backend::milliseconds();
}
