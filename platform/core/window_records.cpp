// Window classes and windows as records; the backend holds the native window behind each.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace {

// What RegisterClassExA keeps per class. Its procedure is what windows of the class fall back to
// when they have none of their own.
struct WindowClass {
    WNDPROC procedure;
    HINSTANCE instance;
};

// Class names compare without regard to case, as on the platform.
std::string classKey(LPCSTR name) {
    // Lowercases byte by byte through unsigned char, so bytes above 127 are valid input to
    // tolower. For example, "MyWnd" and "MYWND" both give "mywnd".
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// A function-local static, so the map exists on first use whatever the order of static
// initialization.
std::map<std::string, WindowClass>& classes() {
    static std::map<std::string, WindowClass> registered;
    return registered;
}

// Every live window, in the order it was listed. Records are owned through these raw pointers:
// listed after release and freed by DestroyWindow. isWindow checks this list, so a destroyed
// handle is rejected.
std::vector<HWND> windows;
// Cleared when the focused window is destroyed.
HWND focus = nullptr;

// Stand-ins for the system's shared icons, cursor, brushes and the module itself: distinct,
// non-null and never released.
struct SystemObject {
    int id;
};
// Its address is the handle GetModuleHandleA gives for a null name.
SystemObject moduleObject{0};

// One object per id, made on first request and kept for the life of the process, so the same id
// always gives the same handle. Each caller ORs in its own high bits (0x10000, 0x20000, 0x30000),
// so icon 5 and cursor 5 get different handles.
template <typename Handle> Handle systemObject(uintptr_t id) {
    static std::map<uintptr_t, std::unique_ptr<SystemObject>> objects;
    auto& object = objects[id];
    if (!object)
        object = std::make_unique<SystemObject>(SystemObject{static_cast<int>(id)});
    return reinterpret_cast<Handle>(object.get());
}

// The frame a window's native size is derived from; AdjustWindowRectEx adds exactly this, so
// the client area is what was asked for.
RECT frameInsets(DWORD style, DWORD exStyle) {
    // Side width in pixels: 4 for a thick frame, 3 for a dialog frame, 1 for a thin border.
    // WS_EX_WINDOWEDGE adds 1 only when some frame exists.
    int side = 0;
    if (style & WS_THICKFRAME)
        side = 4;
    else if (style & WS_DLGFRAME)
        side = 3;
    else if (style & WS_BORDER)
        side = 1;
    if (exStyle & WS_EX_WINDOWEDGE && side > 0)
        side += 1;
    // Only with both bits of WS_CAPTION. For example, WS_OVERLAPPEDWINDOW with no extended style
    // gives side 4 and caption 22, so the insets are {4, 26, 4, 4}.
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? 22 : 0;
    return RECT{side, side + caption, side, side};
}

} // namespace

namespace platform {

const std::vector<HWND>& liveWindows() {
    return windows;
}

bool isWindow(HWND window) {
    return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end();
}

HWND focusedWindow() {
    return focus;
}

// A procedure set on the window itself by SetWindowLongPtrA wins. Otherwise the class's procedure
// is looked up by name. Null for a handle that is not listed, or when no class of that name is
// registered.
WNDPROC windowProcedure(HWND window) {
    if (!isWindow(window))
        return nullptr;
    if (window->procedure != nullptr)
        return window->procedure;
    auto found = classes().find(classKey(window->className.c_str()));
    return found == classes().end() ? nullptr : found->second.procedure;
}

// Takes a record made elsewhere and lists it, so isWindow, DestroyWindow and the rest accept it.
// No native window is created here.
HWND adoptWindow(std::unique_ptr<HWND__> window) {
    windows.push_back(window.release());
    return windows.back();
}

} // namespace platform

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    platform::noteCall("GetModuleHandleA");
    // Only a null name, meaning the program itself, gives a handle; any named module gives null.
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(&moduleObject) : nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR iconName) {
    platform::noteCall("LoadIconA");
    return systemObject<HICON>(0x10000 | reinterpret_cast<uintptr_t>(iconName));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR cursorName) {
    platform::noteCall("LoadCursorA");
    return systemObject<HCURSOR>(0x20000 | reinterpret_cast<uintptr_t>(cursorName));
}

HGDIOBJ WINAPI GetStockObject(int object) {
    platform::noteCall("GetStockObject");
    return systemObject<HGDIOBJ>(0x30000 | static_cast<uintptr_t>(object));
}

WORD WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    platform::noteCall("RegisterClassExA");
    // A wrong cbSize, a missing or empty name, or a null procedure fails with 0, the same as a
    // duplicate.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0' ||
        windowClass->lpfnWndProc == nullptr)
        return 0;
    // try_emplace leaves an existing registration untouched, so a name that differs from a
    // registered one only in case also fails.
    auto [where, added] =
        classes().try_emplace(classKey(windowClass->lpszClassName),
                              WindowClass{windowClass->lpfnWndProc, windowClass->hInstance});
    if (!added)
        return 0;
    // An atom: any non-zero value that stays unique while the class lives.
    return static_cast<WORD>(0xC000 + classes().size());
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    platform::noteCall("UnregisterClassA");
    if (className == nullptr)
        return FALSE;
    const std::string key = classKey(className);
    // A class cannot be removed while any window of it is listed.
    for (HWND window : windows)
        if (classKey(window->className.c_str()) == key)
            return FALSE;
    return classes().erase(key) == 1 ? TRUE : FALSE;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    platform::noteCall("AdjustWindowRectEx");
    if (rect == nullptr)
        return FALSE;
    // The inverse of the client size CreateWindowExA derives. A client rect {0, 0, 640, 480} with
    // WS_OVERLAPPEDWINDOW becomes {-4, -26, 644, 484}, an outer size of 648 by 510.
    const RECT frame = frameInsets(style, exStyle);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE, void*) {
    platform::noteCall("CreateWindowExA");
    // The class must be registered, matched by case-insensitive name.
    if (className == nullptr || classes().count(classKey(className)) == 0)
        return nullptr;
    auto window = std::make_unique<HWND__>();
    window->className = className;
    window->title = windowName ? windowName : "";
    // Windows gives every overlapped window a caption, whatever its style asks.
    if ((style & (WS_POPUP | WS_CHILD)) == 0)
        style |= WS_CAPTION;
    // Visibility lives in the visible flag instead. It is set only by the ShowWindow call below,
    // which needs the window to be listed first.
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    const RECT frame = frameInsets(style, exStyle);
    // Outer size minus the insets, clamped at 0: 648 by 510 with the insets above gives a 640 by
    // 480 client area.
    window->clientWidth = std::max(0, width - static_cast<int>(frame.left + frame.right));
    window->clientHeight = std::max(0, height - static_cast<int>(frame.top + frame.bottom));
    window->deviceContext.window = window.get();
    // If the backend gives no native window, the unique_ptr frees the record, which was never
    // listed.
    window->native = backend::createWindow(window.get());
    if (window->native == nullptr)
        return nullptr;
    windows.push_back(window.get());
    HWND handle = window.release();
    // style is the local copy, which still carries WS_VISIBLE and the added caption.
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL WINAPI DestroyWindow(HWND window) {
    platform::noteCall("DestroyWindow");
    if (!platform::isWindow(window))
        return FALSE;
    // WM_DESTROY is sent while the window is still listed, so the procedure can still use the
    // handle with these calls.
    if (WNDPROC procedure = platform::windowProcedure(window))
        procedure(window, WM_DESTROY, 0, 0);
    // isWindow succeeded above, so find yields a valid position.
    windows.erase(std::find(windows.begin(), windows.end(), window));
    if (focus == window)
        focus = nullptr;
    if (window->native != nullptr)
        backend::destroyWindow(window->native);
    delete window;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    platform::noteCall("ShowWindow");
    if (!platform::isWindow(window))
        return FALSE;
    // Returns whether the window was visible before, not whether the call worked. Any command
    // other than SW_HIDE shows it.
    const bool wasVisible = window->visible;
    window->visible = command != SW_HIDE;
    backend::showWindow(window->native, window->visible);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    platform::noteCall("SetForegroundWindow");
    if (!platform::isWindow(window))
        return FALSE;
    focus = window;
    return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
    platform::noteCall("SetFocus");
    // A null window clears the focus. A handle that is not listed returns null and leaves the
    // focus as it was.
    HWND previous = focus;
    if (window != nullptr && !platform::isWindow(window))
        return nullptr;
    focus = window;
    return previous;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    platform::noteCall("SetWindowTextA");
    if (!platform::isWindow(window))
        return FALSE;
    window->title = text ? text : "";
    backend::setWindowTitle(window->native, window->title.c_str());
    return TRUE;
}

namespace platform {

void resetRecords() {
    // Each DestroyWindow call takes the last entry out of the list.
    while (!windows.empty())
        DestroyWindow(windows.back());
    // Cleared after the windows are gone, so no window is left naming a removed class.
    classes().clear();
    focus = nullptr;
    MSG message;
    // Drains and drops every queued message.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Brings the cursor's display count to 0 from either side. From -2, two TRUE calls give -1 and
    // then 0. From 0, the first TRUE gives 1 and one FALSE brings it back to 0.
    int count = ShowCursor(TRUE);
    while (count < 0)
        count = ShowCursor(TRUE);
    while (count > 0)
        count = ShowCursor(FALSE);
}

} // namespace platform

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    platform::noteCall("SetWindowLongPtrA");
    // Only GWLP_WNDPROC with a non-zero value is handled; anything else returns 0 and changes
    // nothing.
    if (index != GWLP_WNDPROC || value == 0)
        return 0;
    // Also checks the handle: it is null for a window that is not listed, so window is only
    // dereferenced when valid. The previous effective procedure, possibly the class's, is returned
    // so the caller can chain to it through CallWindowProcA.
    const WNDPROC previous = platform::windowProcedure(window);
    if (previous == nullptr)
        return 0;
    window->procedure = reinterpret_cast<WNDPROC>(value);
    return reinterpret_cast<LONG_PTR>(previous);
}

LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam) {
    // A null procedure gives 0 without calling anything.
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}
