// The display's mode and the cursor.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

namespace {

int cursorCount = 0;

} // namespace

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    platform::noteCall("ChangeDisplaySettingsA");
    if (mode == nullptr) {
        backend::restoreDisplayMode();
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD needed = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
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
