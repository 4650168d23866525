// The desktop backend's sound device as SDL is asked for it: the buffer between a play request
// and the music, at the rates a sound library is started with.
#include "platform/core/audio_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

SDL_AudioSpec asked{};

} // namespace

// Linked in place of SDL's own with --wrap: the test sees what the backend asks SDL for, and
// stands in for the device, of which SDL's drivers may give only one.
extern "C" SDL_AudioDeviceID __wrap_SDL_OpenAudioDevice(const char*, int,
                                                        const SDL_AudioSpec* wanted,
                                                        SDL_AudioSpec* obtained, int) {
    asked = *wanted;
    if (obtained != nullptr)
        *obtained = *wanted;
    return 1;
}

TEST(DesktopAudioDevice, BufferHoldsAtMost23MsAtCommonRates) {
    // SDL's audio must start even on a machine without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int rate : {44100, 48000}) {
        asked = {};
        ASSERT_TRUE(backend::openAudioDevice(rate)) << rate;
        EXPECT_EQ(asked.freq, rate);
        EXPECT_EQ(asked.format, AUDIO_S16SYS);
        EXPECT_EQ(asked.channels, 2);
        EXPECT_LE(1000.0 * asked.samples / asked.freq, 23.0)
            << asked.samples << " frames at " << rate;
    }
}
