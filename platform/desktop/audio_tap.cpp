/*
 * Takes SDL_OpenAudioDevice's place through the linker's wrap. It copies the caller's spec, puts
 * tappedFill in as the callback, and keeps the library's own callback and the spec obtained. For
 * each buffer, tappedFill takes the time, lets the library fill the buffer, then hands the filled
 * bytes to the tap if one is set.
 */
#include "platform/desktop/audio_tap.h"

#include <utility>

namespace {

SDL_AudioCallback libraryFill = nullptr;
AudioTap tap;
SDL_AudioSpec opened{};

void SDLCALL tappedFill(void* data, Uint8* stream, int bytes) {
    const std::chrono::steady_clock::time_point asked = std::chrono::steady_clock::now();
    // The time is taken before this fill, so the tap sees when the device asked, not when the
    // library finished.
    libraryFill(data, stream, bytes);
    if (tap)
        tap(asked, stream, bytes);
}

} // namespace

void setAudioTap(AudioTap heard) {
    tap = std::move(heard);
}

const SDL_AudioSpec& tappedDevice() {
    return opened;
}

extern "C" SDL_AudioDeviceID __real_SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec*,
                                                        SDL_AudioSpec*, int);
extern "C" SDL_AudioDeviceID __wrap_SDL_OpenAudioDevice(const char* name, int capture,
                                                        const SDL_AudioSpec* wanted,
                                                        SDL_AudioSpec* obtained, int changes) {
    // The caller's spec is copied, not changed. The obtained spec is kept in opened even when the
    // caller passes null for it.
    SDL_AudioSpec tapped = *wanted;
    libraryFill = wanted->callback;
    tapped.callback = tappedFill;
    const SDL_AudioDeviceID device =
        __real_SDL_OpenAudioDevice(name, capture, &tapped, &opened, changes);
    if (obtained != nullptr)
        *obtained = opened;
    return device;
}
