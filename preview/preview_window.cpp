#include "preview/preview_window.h"

#include "host/demo_system.h"
#include "host/settings.h"
#include "platform/desktop/control.h"
#include "platform/sound_library.h"
#include "preview/playhead.h"
#include "preview/strip.h"
#include "show/frame_replay.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "sound/soundtrack.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

const char keysText[] = "Space        pause, play\n"
                        "Left, Right  1 s back, on (with Shift 10 s)\n"
                        "PgUp, PgDn   the previous, next step's start\n"
                        "Home         the start\n"
                        ". ,          a frame on, back (paused)\n"
                        "L            loop the step on screen\n"
                        "1 2 3 4      speed 1/4, 1/2, 1, 2\n"
                        "S            the frame as preview-MS.png\n"
                        "F1           these keys\n"
                        "Escape       end\n"
                        "A click on the strip goes to its time.";

namespace {

constexpr int64_t nanosecondsPerMs = 1'000'000;

struct Preview {
    Playhead playhead;
    int width = 0;
    int height = 0;
    bool showKeys = false;
    bool saveFrame = false;
    WNDPROC hostProcedure = nullptr;
    std::filesystem::path savedFolder; // where the maker started the preview
};

Preview preview;

// The frame on screen, without the strip or any text over it, as preview-MS.png.
void saveFrame(int64_t showMs) {
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, preview.width, preview.height);
    std::vector<uint8_t> rows(size_t(preview.width) * preview.height * 4);
    glReadPixels(0, stripHeight, preview.width, preview.height, GL_BGRA, GL_UNSIGNED_BYTE,
                 rows.data());
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < preview.height; ++y)
        std::copy_n(&rows[size_t(preview.height - 1 - y) * preview.width * 4], preview.width * 4,
                    data + size_t(y) * stride);
    cairo_surface_mark_dirty(image);
    const std::string name =
        (preview.savedFolder / ("preview-" + std::to_string(showMs) + ".png")).string();
    if (cairo_surface_write_to_png(image, name.c_str()) == CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "pelvaro-preview: wrote %s\n", name.c_str());
    else
        std::fprintf(stderr, "pelvaro-preview: cannot write %s\n", name.c_str());
    cairo_surface_destroy(image);
}

// The music where the picture is: playing from the playhead at speed 1, held otherwise.
void followWithMusic() {
    if (soundtrackStream == nullptr)
        return;
    const Playhead& playhead = preview.playhead;
    const bool audible = !playhead.paused && playhead.speed == 1;
    if (audible)
        FSOUND_Stream_SetTime(soundtrackStream, int(playhead.showMs));
    FSOUND_SetPaused(0, audible ? 0 : 1);
}

void drawPreviewFrame(const char* title) {
    // The host measured the wall time since the frame before; the show's own frame time is the
    // video's, set with the frame below.
    const Playhead before = preview.playhead;
    advance(preview.playhead, demoSystem->frameSeconds * 1000);
    // A loop that started again, or the show's end.
    if (preview.playhead.showMs < before.showMs || preview.playhead.paused != before.paused)
        followWithMusic();
    const int64_t n = frameOnScreen(preview.playhead);
    const int64_t frameMs = frameNanoseconds(n, sixtyPerSecond) / nanosecondsPerMs;
    glViewport(0, stripHeight, preview.width, preview.height);
    desktop::holdMilliseconds(uint32_t(showStartMs + frameMs));
    drawFrameAsTheVideo(n, sixtyPerSecond, title);
    desktop::holdMilliseconds(std::nullopt);
    if (preview.saveFrame) {
        preview.saveFrame = false;
        saveFrame(int64_t(preview.playhead.showMs));
    }
    drawStrip(preview.playhead, preview.width);
    if (preview.showKeys)
        drawOverText(keysText, preview.width, preview.height);
}

LRESULT CALLBACK previewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        if (wParam == VK_F1) {
            preview.showKeys = !preview.showKeys;
            return 0;
        }
        if (wParam == 'S') {
            preview.saveFrame = true;
            return 0;
        }
        if (pressKey(preview.playhead, wParam, GetKeyState(VK_SHIFT) < 0)) {
            followWithMusic();
            return 0;
        }
    }
    if (message == WM_LBUTTONDOWN && int(HIWORD(lParam)) >= preview.height) {
        seek(preview.playhead, stripTimeAt(LOWORD(lParam), preview.width));
        followWithMusic();
        return 0;
    }
    return CallWindowProcA(preview.hostProcedure, window, message, wParam, lParam);
}

void startPreview(const char* title) {
    showStart(title);
    followWithMusic();
    preview.hostProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        windowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previewProcedure)));
    // The show's projection for the picture alone, which the strip does not share.
    screenHeight = uint32_t(preview.height);
    demoSystem->setupProjection();
    screenHeight = uint32_t(preview.height + stripHeight);
}

} // namespace

int runPreview(const PreviewOptions& options) {
    preview.savedFolder = options.savedFolder;
    preview.width = options.width;
    preview.height = options.height;
    seek(preview.playhead, double(options.atMs));
    preview.playhead.paused = options.paused;
    demoSystem = new DemoSystem(uint32_t(options.width), uint32_t(options.height + stripHeight), 32,
                                16, 0, "Pelvaro preview", "");
    demoSystem->showSetupDialog = 0;
    demoSystem->initCallback = startPreview;
    demoSystem->frameCallback = drawPreviewFrame;
    return demoSystem->run();
}
