/*
 * Keeps the globals that the host's init and frame hooks write into, and gives each test a fresh
 * host wired to those hooks. makeHost creates the host, makes it the global demoSystem and sets
 * running to 1. It clears the counters, titles, opened window and steering settings, so a test
 * sets endAfterFrames and the others after calling it. recordInit takes a snapshot of OpenGL
 * state, display mode and cursor while the host's init hook runs. recordFrame counts frames, keeps
 * each frame's title, copies the window at the first frame and presses Escape at the chosen frame.
 * SetUp and TearDown reset the headless machine, and TearDown frees every host the test made.
 */
#include "tests/host/host_fixture.h"

int initCalls;
int frameCalls;
std::string initTitle;
std::string frameTitle;
GlState stateAtInit;
headless::DisplayMode displayAtInit;
bool cursorAtInit;
headless::WindowState openedWindow;
std::vector<std::string> titlesAtFrames;
int endAfterFrames;
int64_t frameNanoseconds;
bool recordCallsFromFirstFrame;

namespace {

// Reads count values of one OpenGL query into a vector, with glGetIntegerv for int and glGetFloatv
// for any other T. count must cover every value the query writes, for example 4 for GL_VIEWPORT
// and 1 for GL_DEPTH_FUNC.
template <typename T> std::vector<T> glValues(GLenum name, int count) {
    std::vector<T> values(count);
    if constexpr (std::is_same_v<T, int>)
        glGetIntegerv(name, values.data());
    else
        glGetFloatv(name, values.data());
    return values;
}

void recordInit(const char* title) {
    ++initCalls;
    initTitle = title;
    // Every value is read at the moment the init hook is called, so stateAtInit holds what the
    // host set up before its init hook.
    GlState& state = stateAtInit;
    glGetDoublev(GL_PROJECTION_MATRIX, state.projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, state.modelView);
    state.viewport = glValues<int>(GL_VIEWPORT, 4);
    state.matrixMode = glValues<int>(GL_MATRIX_MODE, 1)[0];
    state.depthTest = glIsEnabled(GL_DEPTH_TEST);
    state.depthFunction = glValues<int>(GL_DEPTH_FUNC, 1)[0];
    state.clearColour = glValues<float>(GL_COLOR_CLEAR_VALUE, 4);
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &state.clearDepth);
    state.shadeModel = glValues<int>(GL_SHADE_MODEL, 1)[0];
    state.perspectiveHint = glValues<int>(GL_PERSPECTIVE_CORRECTION_HINT, 1)[0];
    state.depthBits = glValues<int>(GL_DEPTH_BITS, 1)[0];
    displayAtInit = headless::currentDisplayMode();
    cursorAtInit = headless::cursorVisible();
}

void recordFrame(const char* title) {
    ++frameCalls;
    frameTitle = title;
    // The title is read through windowHandle on every frame, so a title that changes between
    // frames shows in titlesAtFrames in frame order.
    titlesAtFrames.push_back(headless::windowState(windowHandle).title);
    // Only the first frame copies the whole window state and, when asked, turns on call tracing.
    // The trace then covers the loop and the teardown but not the opening.
    if (frameCalls == 1) {
        openedWindow = headless::windowState(windowHandle);
        if (recordCallsFromFirstFrame)
            headless::recordCalls(true);
    }
    // frameCalls starts at 1 on the first frame, so endAfterFrames 0 never matches and Escape is
    // never pressed by this hook.
    if (frameCalls == endAfterFrames)
        headless::pressKey(VK_ESCAPE, true);
    // Moves the headless clock by frameNanoseconds per frame; with 0, virtual time does not move.
    headless::advanceNanoseconds(frameNanoseconds);
}

LRESULT CALLBACK rivalProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// Takes the class name "glwin" with the default procedure. While this class holds the name, a
// registration of the same name by the host fails. After a run, a false result here shows that the
// name is still registered.
bool registerRivalClass() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = rivalProcedure;
    windowClass.lpszClassName = "glwin";
    return RegisterClassExA(&windowClass) != 0;
}

void HostFixture::SetUp() {
    headless::reset();
}

void HostFixture::TearDown() {
    headless::reset();
    // The host never frees its buffer in a real run; the tests make many hosts.
    for (DemoSystem* host : hosts) {
        delete[] host->textBuffer;
        delete host;
    }
    // Cleared so the global does not point at a host that was just freed.
    demoSystem = nullptr;
}

DemoSystem& HostFixture::makeHost(int32_t mode, const char* commandLine, uint32_t width,
                                  uint32_t height, uint32_t colour, uint32_t depth) {
    auto* host =
        new DemoSystem(width, height, colour, depth, mode, "Pelvaro, fast-intro", commandLine);
    hosts.push_back(host);
    // running is set to 1 here; a test can set it back to 0 after makeHost to end the run before
    // any window exists.
    demoSystem = host;
    running = 1;
    host->initCallback = recordInit;
    host->frameCallback = recordFrame;
    initCalls = 0;
    frameCalls = 0;
    initTitle.clear();
    frameTitle.clear();
    titlesAtFrames.clear();
    openedWindow = {};
    endAfterFrames = 0;
    frameNanoseconds = 0;
    recordCallsFromFirstFrame = false;
    return *host;
}
