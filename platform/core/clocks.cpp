// The clocks, which the backend reads from its own time source.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    platform::noteCall("QueryPerformanceFrequency");
    frequency->QuadPart = backend::counterFrequency();
    // A zero frequency from the backend reports failure, as the platform does when there is no
    // counter.
    return frequency->QuadPart != 0 ? TRUE : FALSE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    platform::noteCall("QueryPerformanceCounter");
    count->QuadPart = backend::counter();
    // Reading the counter always succeeds.
    return TRUE;
}

DWORD WINAPI timeGetTime(void) {
    platform::noteCall("timeGetTime");
    return backend::milliseconds();
}
