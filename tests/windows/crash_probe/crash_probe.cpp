// Makes a running Windows program crash, as a fault of its own would: a thread is started in it
// at an address where no code is, and faults there. Only a real fault inside the process shows
// what the program does when it crashes; a signal sent from outside Wine does not reach it as one.
// It then waits for the program's end and prints the exit code Windows gives it.
// Usage: crash-probe <program.exe>
#include <windows.h>
// Builds on the types windows.h declares.
#include <tlhelp32.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: crash-probe <program.exe>\n");
        return 2;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD id = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && id == 0;
         more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, argv[1]) == 0)
            id = entry.th32ProcessID;
    CloseHandle(snapshot);
    HANDLE process = id != 0 ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, id) : nullptr;
    if (process == nullptr) {
        std::fprintf(stderr, "crash-probe: no %s is running\n", argv[1]);
        return 1;
    }
    const auto nowhere = reinterpret_cast<LPTHREAD_START_ROUTINE>(uintptr_t{0x10});
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, nowhere, nullptr, 0, nullptr);
    if (thread == nullptr) {
        std::fprintf(stderr, "crash-probe: cannot start a thread in %s\n", argv[1]);
        return 1;
    }
    CloseHandle(thread);
    DWORD code = 0;
    const bool ended =
        WaitForSingleObject(process, 60000) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    if (!ended) {
        std::fprintf(stderr, "crash-probe: %s did not end within a minute\n", argv[1]);
        return 1;
    }
    std::printf("%s ended with %lu.\n", argv[1], static_cast<unsigned long>(code));
    return 0;
}
