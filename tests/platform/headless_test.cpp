// The platform layer on the headless machine: real OpenGL, the virtual clock, the queue.
#include "platform/core/backend.h"
#include "platform/headless/control.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The headless machine is reset before and after each test, so one test's windows, clock and queue
// are not left for the next.
class Headless : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { headless::reset(); }
};

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
};
// Filled by both procedures below; each test clears it itself.
std::vector<Received> received;

// Default processing still runs after recording, so messages such as WM_SYSKEYDOWN get their
// default outcome.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({window, message, wParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Ends a nested loop the way a dialog's procedure does: by posting the quit message.
LRESULT CALLBACK quittingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The command's wParam becomes the quit code, so a test can tell which command ended the loop.
    received.push_back({window, message, wParam});
    if (message == WM_COMMAND)
        PostQuitMessage(static_cast<int>(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each call registers its class, so a class name can be used only once in a test while that class
// is registered. EXPECT_NE records a failure but lets window creation go ahead.
HWND makeWindow(WNDPROC procedure, const char* className = "probe") {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    return CreateWindowExA(0, className, "probe", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                           nullptr);
}

} // namespace

TEST_F(Headless, DrawnQuadReadsBackInItsColour) {
    TestWindow opened = openTestWindow(64, 48);
    ASSERT_NE(opened.renderContext, nullptr);
    const GLubyte* version = glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(version)).find("Compatibility"),
              std::string::npos);

    glViewport(0, 0, 64, 48);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0.5f, 0);
    // In device coordinates, x from -1 to 0 is the left half and y from 0 to 1 the top half, which
    // gives the top left quarter.
    glBegin(GL_QUADS); // the top left quarter of the frame
    glVertex2f(-1, 0);
    glVertex2f(0, 0);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    // The frame is read where a capture reads it: right after the swap.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> frame;
    HWND swapped = nullptr;
    // The callback runs inside SwapBuffers, so swapped, frame and the size are set before it
    // returns.
    headless::onSwap([&](HWND window) {
        swapped = window;
        frame = headless::readFrame(&width, &height);
    });
    EXPECT_TRUE(SwapBuffers(opened.deviceContext));
    EXPECT_EQ(headless::swapCount(), 1u);
    EXPECT_EQ(swapped, opened.window);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    // Four bytes per pixel, row by row, with row 0 at the top. For example, pixel(5, 5) starts at
    // byte (5 * 64 + 5) * 4 = 1300. Green 0.5 reads back as 128.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // (5, 5) is inside the orange quarter; (5, 40) and (60, 40) lie below it and keep the blue
    // clear colour.
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(pixel(5, 40), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(60, 40), (std::vector<int>{0, 0, 255}));

    // In the drawable's own order the same frame has red and blue changed over.
    frame = headless::readFrame(nullptr, nullptr, GL_BGRA);
    EXPECT_EQ(pixel(5, 5), (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(pixel(5, 40), (std::vector<int>{255, 0, 0}));
}

TEST_F(Headless, PixelFormatMeetsTheRequestAndIsSetOnce) {
    TestWindow opened = openTestWindow(32, 32, 32, 32);
    ASSERT_NE(opened.renderContext, nullptr);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // A depth of at least 24 bits is expected. The second SetPixelFormat on the same device
    // context is refused because its format is already set.
    EXPECT_GE(depth, 24);
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(descriptor);
    descriptor.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    EXPECT_FALSE(SetPixelFormat(opened.deviceContext, 1, &descriptor));
}

// At 10,000,000 counts a second each count is 100 ns, so 1,234,567,890 ns gives 12,345,678 counts
// and 1234 whole milliseconds.
TEST_F(Headless, VirtualClockDrivesBothTimeFunctionsExactly) {
    LARGE_INTEGER frequency;
    LARGE_INTEGER count;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10'000'000);
    EXPECT_EQ(timeGetTime(), 0u);

    headless::advanceNanoseconds(1'234'567'890);
    QueryPerformanceCounter(&count);
    EXPECT_EQ(count.QuadPart, 12'345'678);
    EXPECT_EQ(timeGetTime(), 1234u);
    EXPECT_EQ(timeGetTime(), 1234u) << "the clock moves only when told";

    // Milliseconds wrap at 2^32 while the counter keeps growing.
    headless::setClockNanoseconds((int64_t{1} << 32) * 1'000'000 - 2'000'000);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFFEu);
    headless::advanceMilliseconds(3);
    EXPECT_EQ(timeGetTime(), 1u);
    QueryPerformanceCounter(&count);
    EXPECT_EQ(count.QuadPart, ((int64_t{1} << 32) + 1) * 10'000);

    // A zero frequency makes QueryPerformanceFrequency fail, and it reports QuadPart as 0.
    headless::setCounterFrequency(0);
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 0);
}

TEST_F(Headless, OneMessageIsDispatchedToTheClassProcedurePerPeek) {
    received.clear();
    HWND window = makeWindow(recordingProcedure);
    ASSERT_NE(window, nullptr);
    // Cleared again after makeWindow, so only the posted messages are counted.
    received.clear();
    headless::postToWindow(window, WM_USER, 1);
    headless::postToWindow(window, WM_USER, 2);
    headless::pressKey(VK_ESCAPE, true);
    PostQuitMessage(7);

    MSG message;
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_USER, 1}, {WM_USER, 2}, {WM_KEYDOWN, VK_ESCAPE}};
    for (size_t turn = 0; turn < expected.size(); ++turn) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        DispatchMessageA(&message);
        ASSERT_EQ(received.size(), turn + 1);
        EXPECT_EQ(received[turn].window, window);
        EXPECT_EQ(received[turn].message, expected[turn].first);
        EXPECT_EQ(received[turn].wParam, expected[turn].second);
    }
    // The quit request comes once everything else has been taken, and only once.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(message.hwnd, nullptr);
    // Once quit has been taken, the queue is empty.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// A window's own procedure, set in place of its class's, sees each message first and passes on
// those it leaves; the key state follows the key messages as they are taken from the queue.
std::vector<UINT> seenFirst;
// Holds the class procedure that SetWindowLongPtrA returns, so ownProcedure can pass messages on
// to it.
WNDPROC classProcedure = nullptr;
LRESULT CALLBACK ownProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seenFirst.push_back(message);
    // WM_USER is kept here with the answer 5 and never reaches recordingProcedure.
    if (message == WM_USER)
        return 5;
    return CallWindowProcA(classProcedure, window, message, wParam, lParam);
}

TEST_F(Headless, AWindowsOwnProcedureComesBeforeItsClasssAndKeysAreHeldAsTaken) {
    received.clear();
    seenFirst.clear();
    HWND window = makeWindow(recordingProcedure);
    classProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownProcedure)));
    EXPECT_EQ(classProcedure, recordingProcedure);
    // SetWindowLongPtrA returns 0 for any index but GWLP_WNDPROC and for a null window.
    EXPECT_EQ(SetWindowLongPtrA(window, 0, 1), 0) << "only the procedure can be set";
    EXPECT_EQ(SetWindowLongPtrA(nullptr, GWLP_WNDPROC, 1), 0) << "not a window";
    received.clear();

    std::vector<bool> shiftHeld;
    std::vector<LRESULT> results;
    // Takes everything queued, noting whether shift is held after each message is taken and before
    // it is dispatched.
    const auto takeAll = [&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
            shiftHeld.push_back(GetKeyState(VK_SHIFT) < 0);
            results.push_back(DispatchMessageA(&message));
        }
    };
    headless::postToWindow(window, WM_USER);
    // WM_USER was queued before the shift press, so shift is not yet held when WM_USER is taken.
    // It reads as held for WM_KEYDOWN and WM_LBUTTONDOWN and is released again at WM_KEYUP.
    headless::pressKey(VK_SHIFT, true);
    takeAll();
    headless::postToWindow(window, WM_LBUTTONDOWN, 1, LPARAM(MAKEWPARAM(20, 30)));
    takeAll();
    headless::pressKey(VK_SHIFT, false);
    takeAll();
    EXPECT_EQ(seenFirst, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_LBUTTONDOWN, WM_KEYUP}));
    ASSERT_EQ(received.size(), 3u) << "all but the message the window's own procedure kept";
    // received keeps WM_KEYDOWN, WM_LBUTTONDOWN and WM_KEYUP, so index 1 is the mouse message.
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(results[0], 5);
    EXPECT_EQ(shiftHeld, (std::vector<bool>{false, true, true, false}));
    // Key codes out of range read as 0.
    EXPECT_EQ(GetKeyState(-1), 0);
    EXPECT_EQ(GetKeyState(4096), 0);
}

TEST_F(Headless, QuitPostedInsideANestedLoopIsStillQueuedAfterIt) {
    received.clear();
    HWND dialog = makeWindow(quittingProcedure);
    ASSERT_NE(dialog, nullptr);
    headless::postToWindow(dialog, WM_USER);
    headless::postToWindow(dialog, WM_COMMAND, 0);
    // runModalLoop dispatches until the quit posted for WM_COMMAND, which stays in the queue for
    // the outer loop to take exactly once.
    platform::runModalLoop();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_COMMAND));

    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Headless, NestedLoopWaitsForInputWhenItsQueueIsEmpty) {
    received.clear();
    HWND dialog = makeWindow(quittingProcedure);
    int waits = 0;
    // With the queue empty the loop waits for input once. The hook posts the command that ends it,
    // so the quit code is 3.
    headless::onIdleWait([&] {
        ++waits;
        headless::postToWindow(dialog, WM_COMMAND, 3);
    });
    platform::runModalLoop();
    EXPECT_EQ(waits, 1);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(Headless, CloseKeysAndDefaultProcessing) {
    received.clear();
    HWND window = makeWindow(recordingProcedure);
    SetFocus(window);
    // Alt+F4 reaches the procedure as a system key, whose default processing asks to close.
    headless::pressKey(VK_F4, true, true);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_SYSKEYDOWN));
    // Default processing of WM_SYSKEYDOWN for Alt+F4 sends WM_CLOSE during this dispatch, and its
    // default destroys the window, so no windows are left.
    DispatchMessageA(&message);
    ASSERT_EQ(received.size(), 3u) << "WM_SYSKEYDOWN, then WM_CLOSE and its WM_DESTROY";
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(received[2].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_TRUE(headless::windows().empty());
}

TEST_F(Headless, MessageBoxesAreRecorded) {
    HWND window = makeWindow(recordingProcedure);
    headless::onMessageBox([](const headless::MessageBoxRecord& box) {
        headless::advanceMilliseconds(250); // the viewer takes a while to answer
        // MB_OK is 0, so only the second box matches MB_YESNO. Each answer moves the clock on by
        // 250 ms, giving 500 after the two boxes.
        return box.type & MB_YESNO ? IDNO : IDOK;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "first", "ERROR!", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(MessageBoxA(window, "second", "About", MB_YESNO | MB_ICONINFORMATION), IDNO);
    EXPECT_EQ(timeGetTime(), 500u);
    const auto& boxes = headless::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, "first");
    EXPECT_EQ(boxes[0].caption, "ERROR!");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(boxes[1].owner, window);
    EXPECT_EQ(boxes[1].caption, "About");
}

// The frame AdjustWindowRectEx adds for the style a window has is the one it gets, so the client
// area is what was asked for. Windows gives an overlapped window a caption whatever its style asks.
TEST_F(Headless, WindowFrameAndClientArea) {
    ASSERT_NE(makeWindow(recordingProcedure, "framed"), nullptr);
    struct Case {
        DWORD style;
        DWORD exStyle;
        DWORD styleHad;
    };
    // The second case is the windowed style probe uses; by the rule above, the window gets
    // WS_CAPTION, which includes the WS_BORDER asked for.
    const Case cases[] = {
        {WS_POPUP, WS_EX_APPWINDOW | WS_EX_TOPMOST, WS_POPUP},
        {WS_BORDER | WS_SYSMENU, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE, WS_CAPTION | WS_SYSMENU},
        {WS_CAPTION | WS_SYSMENU, 0, WS_CAPTION | WS_SYSMENU},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 800, 600};
        // The frame is measured with the style the window ends up with, so the client area comes
        // out at exactly 800 by 600.
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.styleHad, FALSE, c.exStyle));
        EXPECT_LE(rect.left, 0);
        EXPECT_LE(rect.top, 0);
        HWND window = CreateWindowExA(c.exStyle, "framed", "t", c.style | WS_CLIPSIBLINGS, 0, 0,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        const headless::WindowState state = headless::windowState(window);
        EXPECT_EQ(state.style, c.styleHad | WS_CLIPSIBLINGS) << std::hex << c.style;
        EXPECT_EQ(state.clientWidth, 800) << std::hex << c.style;
        EXPECT_EQ(state.clientHeight, 600) << std::hex << c.style;
        EXPECT_FALSE(state.visible) << "windows are made hidden";
        ShowWindow(window, SW_SHOWNORMAL);
        EXPECT_TRUE(headless::windowState(window).visible);
    }
}

// Class names compare without case, and a record of the wrong size is refused. A class cannot be
// unregistered while a window of it exists; once it is unregistered, no window of it can be
// created.
TEST_F(Headless, ClassesAreRegisteredOnceAndOutliveNoWindow) {
    HWND window = makeWindow(recordingProcedure, "glwin");
    WNDCLASSEXA again{};
    again.cbSize = sizeof(again);
    again.lpfnWndProc = recordingProcedure;
    again.lpszClassName = "GLWIN";
    EXPECT_EQ(RegisterClassExA(&again), 0) << "class names ignore case";
    again.lpszClassName = "other";
    again.cbSize = 48 - 1;
    EXPECT_EQ(RegisterClassExA(&again), 0) << "a record of the wrong size is refused";
    EXPECT_FALSE(UnregisterClassA("glwin", GetModuleHandleA(nullptr)));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("glwin", GetModuleHandleA(nullptr)));
    EXPECT_EQ(
        CreateWindowExA(0, "glwin", "t", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(Headless, DisplayModeChangesAndComesBack) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(headless::currentDisplayMode(), (headless::DisplayMode{640, 480, 32}));
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(headless::currentDisplayMode(), headless::desktopMode());

    // A width of 641 is refused as a bad mode and the desktop mode stays.
    mode.dmPelsWidth = 641;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    EXPECT_EQ(headless::currentDisplayMode(), headless::desktopMode());

    // ShowCursor returns the display count, which starts at 0: hiding takes it to -1 and the
    // cursor is hidden, and showing brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(headless::cursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(headless::cursorVisible());
}
