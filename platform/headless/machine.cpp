// The headless machine: a virtual clock, scripted input, recorded message boxes, a display whose
// mode is only a value, and injectable failures.
#include "platform/headless/machine.h"
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <set>

namespace headless {
namespace {

// Simulates a machine for tests. One file-scope Machine holds a virtual clock, queued input, a
// dialog script, recorded message boxes, the display mode, injected failures and a call trace.
// Functions in headless let a test set or read that state. The backend functions read it when the
// platform layer calls them: pumpEvents delivers queued input, waitEvents runs the next dialog
// step or the idle handler, and counter and milliseconds are derived from the clock. reset clears
// the platform's contexts and records and the audio, then replaces the whole state.
constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr DisplayMode desktop{1920, 1080, 32};

struct Input {
    HWND window; // null: the focused window, else the newest
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Machine {
    int64_t clock = 0;
    // Ticks per second of counter(). At the default, 1 ms of clock is 10,000 ticks.
    int64_t frequency = 10'000'000;
    // While pinned, counter() returns pinnedCounter whatever the clock reads.
    bool counterPinned = false;
    int64_t pinnedCounter = 0;
    // When set, milliseconds() returns this reading instead of deriving one from the clock.
    std::optional<uint32_t> heldMilliseconds;
    std::deque<Input> input;
    std::function<void()> idleHandler;
    std::deque<DialogStep> dialogScript;
    // Every dialog ever created, in creation order, kept after it is destroyed. openDialogs holds
    // only those still open.
    std::vector<HWND> dialogs;
    std::vector<HWND> openDialogs; // the newest last
    std::vector<MessageBoxRecord> boxes;
    std::function<int(const MessageBoxRecord&)> boxHandler;
    DisplayMode mode = desktop;
    bool cursorShown = true;
    std::set<Failure> failures;
    std::vector<std::string> trace;
    std::function<void(HWND)> swapHandler;
    uint64_t swaps = 0;
};

Machine machine;

// Input queued without a window goes to the focused window, else to the newest live window. A null
// result makes pumpEvents drop the input.
HWND inputTarget() {
    if (HWND focus = platform::focusedWindow())
        return focus;
    const auto& all = platform::liveWindows();
    return all.empty() ? nullptr : all.back();
}

} // namespace

// The sound device plays as the clock moves: what the music does later cannot change what has
// already sounded.
void setClockNanoseconds(int64_t nanoseconds) {
    machine.clock = nanoseconds;
    playAudioToClock();
}
int64_t clockNanoseconds() {
    return machine.clock;
}
void advanceNanoseconds(int64_t nanoseconds) {
    setClockNanoseconds(machine.clock + nanoseconds);
}
void advanceMilliseconds(int64_t milliseconds) {
    // Milliseconds become nanoseconds, so advancing 16 ms adds 16,000,000 to the clock.
    setClockNanoseconds(machine.clock + milliseconds * 1'000'000);
}
void holdMilliseconds(std::optional<uint32_t> reading) {
    machine.heldMilliseconds = reading;
}
void setCounterFrequency(int64_t ticksPerSecond) {
    machine.frequency = ticksPerSecond;
}

void pinCounter(int64_t ticks) {
    machine.counterPinned = true;
    machine.pinnedCounter = ticks;
}

// Alt turns the key messages into their WM_SYS forms. The null window leaves the target to be
// chosen when pumpEvents delivers the input.
void pressKey(WPARAM virtualKey, bool down, bool alt) {
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (alt)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    machine.input.push_back({nullptr, message, virtualKey, 0});
}

void requestClose() {
    machine.input.push_back({nullptr, WM_CLOSE, 0, 0});
}

void postToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::postMessage(window, message, wParam, lParam);
}

void onIdleWait(std::function<void()> handler) {
    machine.idleHandler = std::move(handler);
}

DialogStep clickControl(int id) {
    // The control is looked up by id in whichever dialog the step is given when it runs.
    return [id](HWND dialog) { postToWindow(GetDlgItem(dialog, id), BM_CLICK); };
}

DialogStep pressDialogKey(WPARAM virtualKey, bool alt) {
    // The dialog is ignored: a down and an up are queued as ordinary input and reach the focused
    // window on the next pumpEvents.
    return [virtualKey, alt](HWND) {
        pressKey(virtualKey, true, alt);
        pressKey(virtualKey, false, alt);
    };
}

DialogStep closeDialog() {
    return [](HWND dialog) { postToWindow(dialog, WM_CLOSE); };
}

void scriptDialog(std::vector<DialogStep> steps) {
    // Replaces any steps left from an earlier script.
    machine.dialogScript.assign(steps.begin(), steps.end());
}

const std::vector<HWND>& dialogsShown() {
    return machine.dialogs;
}

const std::vector<MessageBoxRecord>& messageBoxes() {
    return machine.boxes;
}
void onMessageBox(std::function<int(const MessageBoxRecord&)> handler) {
    machine.boxHandler = std::move(handler);
}

DisplayMode desktopMode() {
    return desktop;
}
DisplayMode currentDisplayMode() {
    return machine.mode;
}
bool cursorVisible() {
    return machine.cursorShown;
}

void setFailing(Failure failure, bool on) {
    if (on)
        machine.failures.insert(failure);
    else
        machine.failures.erase(failure);
}

bool failing(Failure failure) {
    return machine.failures.count(failure) != 0;
}

void recordCalls(bool on) {
    // Switching recording either way discards the earlier trace.
    machine.trace.clear();
    platform::callRecorder = nullptr;
    if (on)
        platform::callRecorder = [](const char* operation) {
            machine.trace.emplace_back(operation);
        };
}

const std::vector<std::string>& calls() {
    return machine.trace;
}

std::vector<HWND> windows() {
    return platform::liveWindows();
}

WindowState windowState(HWND window) {
    // A window that is no longer alive gives a default WindowState.
    if (!platform::isWindow(window))
        return {};
    return {window->className,    window->title,   window->style,
            window->exStyle,      window->x,       window->y,
            window->width,        window->height,  window->clientWidth,
            window->clientHeight, window->visible, window->controlId};
}

void onSwap(std::function<void(HWND)> handler) {
    machine.swapHandler = std::move(handler);
}
uint64_t swapCount() {
    return machine.swaps;
}

void swapped(HWND window) {
    // The count rises before the handler runs, so the handler sees this swap counted.
    ++machine.swaps;
    if (machine.swapHandler)
        machine.swapHandler(window);
}

void reset() {
    machine.input.clear();
    machine.failures.clear();
    // Platform contexts, records and audio are reset before the state is replaced. The recorder is
    // cleared because its lambda appends to machine.trace.
    platform::resetContexts();
    platform::resetRecords();
    resetAudio();
    platform::callRecorder = nullptr;
    machine = Machine{};
}

} // namespace headless

namespace backend {

using headless::machine;

LONG changeDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    // The modes a common monitor offers, at 16 and 32 bits.
    static const std::set<std::pair<DWORD, DWORD>> sizes{
        {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1920, 1080}};
    // An injected failure is checked first, so even a valid mode fails. Otherwise only the listed
    // sizes at 16 or 32 bits pass: 1024x768 at 24 bits gives DISP_CHANGE_BADMODE and leaves the
    // mode unchanged.
    if (headless::failing(headless::Failure::DisplayMode))
        return DISP_CHANGE_FAILED;
    if (!sizes.count({width, height}) || (bitsPerPixel != 16 && bitsPerPixel != 32))
        return DISP_CHANGE_BADMODE;
    machine.mode = {width, height, bitsPerPixel};
    return DISP_CHANGE_SUCCESSFUL;
}

void restoreDisplayMode() {
    machine.mode = headless::desktop;
}
void setCursorVisible(bool visible) {
    machine.cursorShown = visible;
}

int messageBox(HWND owner, const char* text, const char* caption, UINT type) {
    machine.boxes.push_back({owner, text, caption, type});
    // The handler gets a copy. A box it shows itself grows boxes, and a reference into the vector
    // could then dangle.
    const headless::MessageBoxRecord record = machine.boxes.back();
    // With no handler, every box answers IDOK.
    return machine.boxHandler ? machine.boxHandler(record) : IDOK;
}

void pumpEvents() {
    while (!machine.input.empty()) {
        headless::Input next = machine.input.front();
        machine.input.pop_front();
        // The target is chosen at delivery, so focus changes made by earlier messages in this pump
        // count.
        HWND target = next.window ? next.window : headless::inputTarget();
        if (target != nullptr)
            platform::postMessage(target, next.message, next.wParam, next.lParam);
    }
}

struct NativeDialog {
    HWND window;
};

NativeDialog* createDialog(HWND dialog, const DialogTemplate&, const std::vector<HWND>&) {
    machine.dialogs.push_back(dialog);
    machine.openDialogs.push_back(dialog);
    // The returned object lives until destroyDialog deletes it.
    return new NativeDialog{dialog};
}

void destroyDialog(NativeDialog* dialog) {
    std::erase(machine.openDialogs, dialog->window);
    delete dialog;
}

void showDialog(NativeDialog*) {}
void showCheck(NativeDialog*, size_t, UINT) {}
void showFocus(NativeDialog*, size_t) {}

void waitEvents() {
    // A script step runs only with no idle handler, an open dialog and a step left. Each wait runs
    // one step, on the newest open dialog.
    if (!machine.idleHandler && !machine.openDialogs.empty() && !machine.dialogScript.empty()) {
        const headless::DialogStep step = machine.dialogScript.front();
        machine.dialogScript.pop_front();
        step(machine.openDialogs.back());
        return;
    }
    // With nothing to drive a modal loop it would wait forever, so the run stops instead.
    if (!machine.idleHandler) {
        std::fputs("headless: a modal loop waits for input that nothing will send\n", stderr);
        std::abort();
    }
    machine.idleHandler();
}

int64_t counterFrequency() {
    return machine.frequency;
}

int64_t counter() {
    if (machine.counterPinned)
        return machine.pinnedCounter;
    // The 128-bit product cannot overflow. For example, 1,500,000,000 ns × 10,000,000 / 10^9 gives
    // 15,000,000 ticks.
    return static_cast<int64_t>(static_cast<__int128>(machine.clock) * machine.frequency /
                                headless::nanosecondsPerSecond);
}

uint32_t milliseconds() {
    if (machine.heldMilliseconds)
        return *machine.heldMilliseconds;
    // Division truncates, so 2,999,999 ns reads 2. The cast wraps the reading at 2^32 ms.
    return static_cast<uint32_t>(machine.clock / 1'000'000);
}

} // namespace backend
