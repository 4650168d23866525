// A crash of the program gives the screen its display mode back and ends the process with a code
// of its own, at once: no debugger, no error box, nothing left waiting for a viewer who is
// watching a fullscreen show.
#include <windows.h>

#include <cstdlib>

namespace {

// None of the program's own ends (0, 1 and -1) uses it.
constexpr UINT crashExitCode = 70;

// Terminated, not exited: the libraries' detach code is not run in a process that has just
// faulted, and under Wine the process ends without its Unix libraries' exit handlers, whose time
// on a busy machine may outlast what wineserver waits before it kills the process.
LONG WINAPI endAfterCrash(EXCEPTION_POINTERS*) {
    ChangeDisplaySettingsA(nullptr, 0);
    TerminateProcess(GetCurrentProcess(), crashExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Installed before the program's entry runs: the object is linked into the program itself.
const bool installed = [] {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(endAfterCrash);
    return true;
}();

} // namespace
