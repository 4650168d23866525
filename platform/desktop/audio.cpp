// Sound output to a PulseAudio server where there is one and nothing else is asked for, else
// through SDL's audio device. SDL pulls from the source on its own thread, holding the device's
// lock, so the source is only swapped under that lock.
#include "platform/core/audio_backend.h"
#include "platform/desktop/pulse_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

SDL_AudioDeviceID device = 0;
bool toPulse = false;
backend::AudioSource source;

void SDLCALL fill(void*, Uint8* stream, int bytes) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int frames = bytes / int(2 * sizeof(int16_t));
    const int written = source ? source(samples, frames) : 0;
    std::fill(samples + 2 * written, samples + 2 * frames, int16_t{0});
}

// The device's thread must be gone before the process ends: it would otherwise go on pulling
// from a source that exit is destroying, and run while LeakSanitizer stops the world to scan it.
void closeAtExit() {
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ALSA writes its own lines on standard error when it finds no card, before SDL hands us the
// reason; our one line tells the user that. SDL loads the same libasound that we link.
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

namespace backend {

bool openAudioDevice(int rate) {
    if (pulse::wanted() && pulse::open(rate)) {
        toPulse = true;
        return true;
    }
    snd_lib_error_set_handler(dropAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "pelvaro: no sound: %s\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // 11.6 ms at 44.1 kHz. The music starts with the device's next buffer, one buffer after the
    // play request when the device has just been opened; SDL's default of 2048 frames would put
    // 46 ms between the show and its music, and 1024 still more than 23 ms.
    wanted.samples = 512;
    wanted.callback = fill;
    // With no changes allowed, SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        std::fprintf(stderr, "pelvaro: no sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Registered after the source's construction, so run before its destruction.
    std::atexit(closeAtExit);
    return true;
}

void playAudio(AudioSource next) {
    if (toPulse) {
        pulse::play(std::move(next));
        return;
    }
    SDL_LockAudioDevice(device);
    source = std::move(next);
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
}

} // namespace backend
