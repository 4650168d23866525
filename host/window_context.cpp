// The window, its display mode and the OpenGL context: opened in a fixed order after the setup
// dialog, and taken down in a fixed order after the loop.
#include "host/demo_system.h"

#include <cstdio>

namespace {

// openWindow registers the class under this name and teardown unregisters it by the same name.
const char className[] = "glwin";

void showError(const char* text) {
    MessageBoxA(nullptr, text, "ERROR!", MB_OK | MB_ICONWARNING);
}

// Filled from the settings at its first use; they no longer change by then.
PIXELFORMATDESCRIPTOR pixelFormat;

} // namespace

// Asks only for width, height and colour depth, leaving the refresh rate to the display; gives 1
// when the mode was accepted, else 0.
int DemoSystem::enterFullscreenMode() {
    DEVMODEA mode{};
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = colourBits;
    mode.dmPelsWidth = screenWidth;
    mode.dmPelsHeight = screenHeight;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL ? 1 : 0;
}

int DemoSystem::setupPixelFormat() {
    // The descriptor has static storage, so nSize is zero only before the first call; later calls
    // reuse what was filled in.
    if (pixelFormat.nSize == 0) {
        pixelFormat.nSize = sizeof(PIXELFORMATDESCRIPTOR);
        pixelFormat.nVersion = 1;
        pixelFormat.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pixelFormat.iPixelType = PFD_TYPE_RGBA;
        pixelFormat.cColorBits = static_cast<BYTE>(colourBits);
        pixelFormat.cDepthBits = static_cast<BYTE>(depthBits);
        pixelFormat.iLayerType = PFD_MAIN_PLANE;
    }
    // ChoosePixelFormat gives the closest format the device offers, which may have other bit
    // counts than were asked for.
    const int format = ChoosePixelFormat(deviceContext, &pixelFormat);
    return SetPixelFormat(deviceContext, format, &pixelFormat) ? 1 : 0;
}

void DemoSystem::setupProjection() {
    glViewport(0, 0, screenWidth, screenHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Aspect of the client area, e.g. 800x600 gives 1.333.
    const double aspect = static_cast<double>(screenWidth) / screenHeight;
    gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int32_t DemoSystem::openWindow(HINSTANCE instance) {
    RECT rectangle{0, 0, static_cast<LONG>(screenWidth), static_cast<LONG>(screenHeight)};

    // The title becomes "(title) -- [640x480^32^16]" for a 640x480 window with 32 colour and 16
    // depth bits. It is built in textBuffer first because titleText is also the source, and the
    // copy back truncates to titleText's size.
    std::snprintf(textBuffer, textBufferSize, "(%s) -- [%ux%u^%u^%u]", titleText, screenWidth,
                  screenHeight, colourBits, depthBits);
    std::snprintf(titleText, sizeof(titleText), "%s", textBuffer);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;

    DWORD style;
    DWORD exStyle;
    // Fullscreen hides the cursor and switches the display before the window is made, so the popup
    // at the origin covers the new mode's screen.
    if (fullscreen) {
        ShowCursor(FALSE);
        enterFullscreenMode();
        style = WS_POPUP;
        exStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
    } else {
        style = WS_BORDER | WS_SYSMENU;
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    }

    if (!RegisterClassExA(&windowClass)) {
        showError("Could not register class");
        return -1;
    }
    // Windows gives an overlapped window a caption whatever its style asks: the outer size is
    // worked out for the style the window will have, so that the client area is the size chosen.
    const DWORD shownStyle = (style & WS_POPUP) ? style : style | WS_CAPTION;
    AdjustWindowRectEx(&rectangle, shownStyle, FALSE, exStyle);
    windowHandle =
        CreateWindowExA(exStyle, className, titleText, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                        0, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top,
                        nullptr, nullptr, instance, nullptr);
    // This failure returns 1 with no message box; the others below show one and return -1.
    if (windowHandle == nullptr)
        return 1;
    deviceContext = GetDC(windowHandle);
    if (deviceContext == nullptr) {
        showError("Could not get devicecontext");
        return -1;
    }
    // The pixel format must be on the device context before wglCreateContext, which makes a
    // context for that format.
    setupPixelFormat();
    renderContext = wglCreateContext(deviceContext);
    if (renderContext == nullptr) {
        showError("Creation of OpenGL context failed!");
        return -1;
    }
    if (!wglMakeCurrent(deviceContext, renderContext)) {
        showError("Could not make OpenGL context active!");
        return -1;
    }
    // Shown and focused only once the context is current; setupProjection's gl calls need that
    // context.
    ShowWindow(windowHandle, SW_SHOWNORMAL);
    SetForegroundWindow(windowHandle);
    SetFocus(windowHandle);
    setupProjection();

    // Clears to opaque black and depth 1.0, the far end; GL_LEQUAL lets a fragment at the same
    // depth as what is already drawn pass.
    glClearColor(0, 0, 0, 1);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    return 0;
}

// Undoes openWindow in reverse. The display mode and cursor come back first. The context is
// released before it is deleted, and the device context before the window is destroyed. The class
// is unregistered last, when no window of it remains.
void DemoSystem::teardown(HINSTANCE instance) {
    if (fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    wglMakeCurrent(deviceContext, nullptr);
    wglDeleteContext(renderContext);
    ReleaseDC(windowHandle, deviceContext);
    DestroyWindow(windowHandle);
    UnregisterClassA(className, instance);
}
