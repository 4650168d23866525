// The message box, which the backend shows as its toolkit can.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    platform::noteCall("MessageBoxA");
    return backend::messageBox(owner, text ? text : "", caption ? caption : "Error", type);
}
