#include "preview/preview_window.h"

#include "host/demo_system.h"
#include "host/settings.h"
#include "pictures/load_texture.h"
#include "platform/sound_library.h"
#include "preview/file_watch.h"
#include "preview/folder_check.h"
#include "preview/playhead.h"
#include "preview/strip.h"
#include "frame_stepping/frame_clock.h"
#include "frame_stepping/frame_replay.h"
#include "show/show_clock.h"
#include "show/show_start.h"
#include "sound/soundtrack.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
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

struct Preview {
    PreviewOptions options;
    Playhead playhead;
    bool showKeys = false;
    bool saveFrame = false;
    WNDPROC hostProcedure = nullptr;
    std::unique_ptr<FileWatch> watch;
    // Set by a key or a click that moved the playhead: the next frame shows where it went, as
    // the music starts there then.
    bool moved = false;
    // What is wrong with a file, by its name, shown over the picture until it is mended.
    std::map<std::string, std::string> faults;
};

Preview preview;

// The frame on screen, without the strip or any text over it, as preview-MS.png.
void saveFrame(int64_t showMs) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, preview.options.width,
                                                        preview.options.height);
    std::vector<uint8_t> rows(size_t(preview.options.width) * preview.options.height * 4);
    glReadPixels(0, stripHeight, preview.options.width, preview.options.height, GL_BGRA,
                 GL_UNSIGNED_BYTE, rows.data());
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < preview.options.height; ++y)
        std::copy_n(&rows[size_t(preview.options.height - 1 - y) * preview.options.width * 4],
                    preview.options.width * 4, data + size_t(y) * stride);
    cairo_surface_mark_dirty(image);
    const std::string name =
        (preview.options.savedFolder / ("preview-" + std::to_string(showMs) + ".png")).string();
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

// The music read again from its file: the old stream stays until the new one opens.
void reloadSoundtrack() {
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(
        "soundtrack.mp3", FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_STEREO, 0);
    if (stream == nullptr) {
        preview.faults["soundtrack.mp3"] = soundErrorText(FSOUND_GetError());
        return;
    }
    if (soundtrackStream != nullptr)
        FSOUND_Stream_Close(soundtrackStream);
    soundtrackStream = stream;
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    preview.faults.erase("soundtrack.mp3");
    followWithMusic();
}

// A slot's picture read again, if the show can use it; the last good one stays on screen if not.
void reloadPicture(int slot) {
    const std::string name = slotFile(slot).string();
    const PictureCheck check = checkPicture(name);
    if (!check.usable) {
        preview.faults[name] = check.reason;
        return;
    }
    Picture& picture = pictureBank->slots[slot];
    glDeleteTextures(1, &picture.textureName);
    loadTexture(picture, name.c_str());
    preview.faults.erase(name);
}

void reloadChanged() {
    for (const std::string& name : preview.watch->changed()) {
        if (name == "soundtrack.mp3")
            reloadSoundtrack();
        for (int slot = 0; slot < pictureCount; ++slot)
            if (name == slotFile(slot).string())
                reloadPicture(slot);
    }
}

std::string faultText() {
    std::string text;
    for (const auto& [name, reason] : preview.faults)
        text += (text.empty() ? "" : "\n") + name + ": " + reason;
    return text;
}

void drawPreviewFrame(const char* title) {
    reloadChanged();
    // The host measured the wall time since the frame before; the show's own frame time is the
    // video's, set with the frame below.
    const Playhead before = preview.playhead;
    if (!preview.moved)
        advance(preview.playhead, demoSystem->frameSeconds * 1000);
    preview.moved = false;
    // A loop that started again, or the show's end.
    if (preview.playhead.showMs < before.showMs || preview.playhead.paused != before.paused)
        followWithMusic();
    const int64_t n = frameOnScreen(preview.playhead);
    const int64_t frameMs = frameNanoseconds(n, sixtyPerSecond) / nanosecondsPerMs;
    glViewport(0, stripHeight, preview.options.width, preview.options.height);
    if (preview.options.holdClock)
        preview.options.holdClock(uint32_t(showStartMs + frameMs));
    drawFrameAsTheVideo(n, sixtyPerSecond, title);
    if (preview.options.holdClock)
        preview.options.holdClock(std::nullopt);
    if (preview.saveFrame) {
        preview.saveFrame = false;
        saveFrame(int64_t(preview.playhead.showMs));
    }
    drawStrip(preview.playhead, preview.options.width);
    if (preview.showKeys)
        drawOverText(keysText, preview.options.width, preview.options.height, true);
    if (!preview.faults.empty())
        drawOverText(faultText(), preview.options.width, preview.options.height, false);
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
            preview.moved = true;
            followWithMusic();
            return 0;
        }
    }
    if (message == WM_LBUTTONDOWN && int(HIWORD(lParam)) >= preview.options.height) {
        seek(preview.playhead, stripTimeAt(LOWORD(lParam), preview.options.width));
        preview.moved = true;
        followWithMusic();
        return 0;
    }
    return CallWindowProcA(preview.hostProcedure, window, message, wParam, lParam);
}

// Why the show cannot use a slot's picture, by its file, for every such slot.
std::map<std::string, std::string> pictureFaults() {
    std::map<std::string, std::string> faults;
    for (int slot = 0; slot < pictureCount; ++slot)
        if (const PictureCheck check = checkPicture(slotFile(slot)); !check.usable)
            faults[slotFile(slot).string()] = check.reason;
    return faults;
}

void startPreview(const char* title) {
    // The checks read every picture again: on another core while the show loads its own, they
    // take none of the time to the first frame.
    std::future<std::map<std::string, std::string>> checks =
        std::async(std::launch::async, pictureFaults);
    showStart(title);
    preview.watch = std::make_unique<FileWatch>();
    // The show drew a picture it cannot use as an empty texture: its reason stays on screen.
    preview.faults.merge(checks.get());
    followWithMusic();
    preview.hostProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        windowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previewProcedure)));
    // The show's projection for the picture alone, which the strip does not share.
    screenHeight = uint32_t(preview.options.height);
    demoSystem->setupProjection();
    screenHeight = uint32_t(preview.options.height + stripHeight);
}

} // namespace

int nameBoxOverPicture(const char* text) {
    preview.faults["soundtrack.mp3"] = text;
    return IDOK;
}

int runPreview(const PreviewOptions& options) {
    preview = Preview{};
    preview.options = options;
    seek(preview.playhead, double(options.atMs));
    preview.playhead.paused = options.paused;
    demoSystem = new DemoSystem(uint32_t(options.width), uint32_t(options.height + stripHeight), 32,
                                16, 0, "Pelvaro preview", "");
    demoSystem->showSetupDialog = 0;
    demoSystem->initCallback = startPreview;
    demoSystem->frameCallback = drawPreviewFrame;
    return demoSystem->run();
}
