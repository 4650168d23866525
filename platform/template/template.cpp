// A backend to start a new one from: every function of the contract in platform/core/backend.h
// and audio_backend.h, each a stub that says once that it is one and gives what the contract
// says a backend without the resource gives. Copy the folder, then fill in a function at a time,
// in the order below: windows and OpenGL first, then input, then the clock, then the rest.
#include "platform/core/audio_backend.h"
#include "platform/core/backend.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

void stub(const char* name) {
    static std::set<std::string> said;
    if (said.insert(name).second)
        std::fprintf(stderr, "template backend: %s is a stub\n", name);
}

} // namespace

namespace backend {

// Windows and OpenGL: a native window, its pixel formats, contexts and the swap.
NativeWindow* createWindow(HWND) {
    stub("createWindow");
    return nullptr;
}
void destroyWindow(NativeWindow*) {
    stub("destroyWindow");
}
void showWindow(NativeWindow*, bool) {
    stub("showWindow");
}
void setWindowTitle(NativeWindow*, const char*) {
    stub("setWindowTitle");
}
bool acquireDrawable(NativeWindow*) {
    stub("acquireDrawable");
    return false;
}
const std::vector<PixelFormat>& pixelFormats() {
    stub("pixelFormats");
    static const std::vector<PixelFormat> none;
    return none;
}
bool setPixelFormat(NativeWindow*, const PixelFormat&) {
    stub("setPixelFormat");
    return false;
}
NativeContext* createContext(NativeWindow*) {
    stub("createContext");
    return nullptr;
}
bool makeCurrent(NativeWindow*, NativeContext*) {
    stub("makeCurrent");
    return false;
}
void deleteContext(NativeContext*) {
    stub("deleteContext");
}
void swapBuffers(NativeWindow*) {
    stub("swapBuffers");
}

// The display.
LONG changeDisplayMode(DWORD, DWORD, DWORD) {
    stub("changeDisplayMode");
    return DISP_CHANGE_FAILED;
}
void restoreDisplayMode() {
    stub("restoreDisplayMode");
}
void setCursorVisible(bool) {
    stub("setCursorVisible");
}

// Dialogs and message boxes.
NativeDialog* createDialog(HWND, const DialogTemplate&, const std::vector<HWND>&) {
    stub("createDialog");
    return nullptr;
}
void showDialog(NativeDialog*) {
    stub("showDialog");
}
void destroyDialog(NativeDialog*) {
    stub("destroyDialog");
}
void showCheck(NativeDialog*, size_t, UINT) {
    stub("showCheck");
}
void showFocus(NativeDialog*, size_t) {
    stub("showFocus");
}
int messageBox(HWND, const char* text, const char* caption, UINT) {
    stub("messageBox");
    // What the box would have said goes where a user can read it.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return 0;
}

// Input.
void pumpEvents() {
    stub("pumpEvents");
}
void waitEvents() {
    stub("waitEvents");
}

// Clocks: a counter that never moves.
int64_t counterFrequency() {
    stub("counterFrequency");
    return 0;
}
int64_t counter() {
    stub("counter");
    return 0;
}
uint32_t milliseconds() {
    stub("milliseconds");
    return 0;
}

// Sound output.
bool openAudioDevice(int) {
    stub("openAudioDevice");
    return false;
}
void playAudio(AudioSource) {
    stub("playAudio");
}

} // namespace backend
