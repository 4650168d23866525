// Device contexts, pixel formats, rendering contexts and the buffer swap.
#include "platform/core/call_trace.h"
#include "platform/core/records.h"

#include <set>

namespace {

// Every context that wglCreateContext made and wglDeleteContext has not yet deleted.
// wglMakeCurrent and wglDeleteContext refuse any handle not in this set.
std::set<HGLRC> contexts;

// A device context is usable only while its window still exists, so one kept after DestroyWindow
// is refused everywhere.
bool usable(HDC deviceContext) {
    return deviceContext != nullptr && platform::isWindow(deviceContext->window);
}

// Lower is better: a format short of what was asked for costs more than one beyond it.
int mismatch(int have, int want) {
    // For example, with 24 colour bits wanted, a 32-bit format costs 8, while a 16-bit one costs 4
    // * 8 = 32, so the deeper format wins.
    return have >= want ? have - want : 4 * (want - have);
}

} // namespace

HDC WINAPI GetDC(HWND window) {
    platform::noteCall("GetDC");
    // Fails when the backend cannot get a drawable for the window's native side.
    if (!platform::isWindow(window) || !backend::acquireDrawable(window->native))
        return nullptr;
    // Every window keeps its own context for its whole life, as with a class of CS_OWNDC.
    return &window->deviceContext;
}

int WINAPI ReleaseDC(HWND window, HDC deviceContext) {
    platform::noteCall("ReleaseDC");
    // Returns 1 only for the window's own context. Nothing else happens, as the context stays with
    // the window until it is destroyed.
    return platform::isWindow(window) && deviceContext == &window->deviceContext ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* descriptor) {
    platform::noteCall("ChoosePixelFormat");
    // Only a descriptor of the right size that asks for OpenGL is matched. Anything else gives 0,
    // which means no format.
    if (!usable(deviceContext) || descriptor == nullptr ||
        descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR) ||
        !(descriptor->dwFlags & PFD_SUPPORT_OPENGL))
        return 0;
    const auto& formats = backend::pixelFormats();
    const bool wantDouble = descriptor->dwFlags & PFD_DOUBLEBUFFER;
    int best = 0;
    int bestScore = 0;
    // Formats with the other buffering are skipped entirely. Among the rest the lowest summed cost
    // wins, and the earliest wins a tie, since only a strictly lower score replaces it. The result
    // counts from 1 and is 0 when no format has the buffering asked for.
    for (size_t i = 0; i < formats.size(); ++i) {
        const backend::PixelFormat& format = formats[i];
        if (format.doubleBuffer != wantDouble)
            continue;
        const int score = mismatch(format.colourBits, descriptor->cColorBits) +
                          mismatch(format.depthBits, descriptor->cDepthBits) +
                          mismatch(format.alphaBits, descriptor->cAlphaBits);
        if (best == 0 || score < bestScore) {
            best = static_cast<int>(i) + 1;
            bestScore = score;
        }
    }
    return best;
}

BOOL WINAPI SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    platform::noteCall("SetPixelFormat");
    const auto& formats = backend::pixelFormats();
    // A window's pixel format can be set once only.
    if (!usable(deviceContext) || deviceContext->pixelFormat != 0 || format < 1 ||
        format > static_cast<int>(formats.size()))
        return FALSE;
    // Format numbers count from 1, hence format - 1. The record is set only once the backend has
    // accepted the format, so a refusal leaves the window free to try another.
    if (!backend::setPixelFormat(deviceContext->window->native, formats[format - 1]))
        return FALSE;
    deviceContext->pixelFormat = format;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC deviceContext) {
    platform::noteCall("SwapBuffers");
    // Swapping needs a pixel format. Without one the call returns FALSE before reaching the
    // backend.
    if (!usable(deviceContext) || deviceContext->pixelFormat == 0)
        return FALSE;
    backend::swapBuffers(deviceContext->window->native);
    return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC deviceContext) {
    platform::noteCall("wglCreateContext");
    if (!usable(deviceContext) || deviceContext->pixelFormat == 0)
        return nullptr;
    backend::NativeContext* native = backend::createContext(deviceContext->window->native);
    if (native == nullptr)
        return nullptr;
    // The record lives on the heap and stays in the set until wglDeleteContext or resetContexts
    // deletes it.
    HGLRC context = new HGLRC__{native};
    contexts.insert(context);
    return context;
}

BOOL WINAPI wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    platform::noteCall("wglMakeCurrent");
    // A null context releases whatever is current, and the device context passed with it is not
    // checked.
    if (renderContext == nullptr)
        return backend::makeCurrent(nullptr, nullptr) ? TRUE : FALSE;
    if (!usable(deviceContext) || deviceContext->pixelFormat == 0 || !contexts.count(renderContext))
        return FALSE;
    return backend::makeCurrent(deviceContext->window->native, renderContext->native) ? TRUE
                                                                                      : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC renderContext) {
    platform::noteCall("wglDeleteContext");
    // Erasing first means an unknown or already deleted handle returns FALSE without being
    // dereferenced, so deleting the same context twice is refused.
    if (contexts.erase(renderContext) == 0)
        return FALSE;
    backend::deleteContext(renderContext->native);
    delete renderContext;
    return TRUE;
}

namespace platform {

void resetContexts() {
    // Each wglDeleteContext call erases the first element, so the loop reaches every context. Each
    // deletion is also noted as a call.
    while (!contexts.empty())
        wglDeleteContext(*contexts.begin());
}

} // namespace platform
