// What the desktop backend's sound device pulls, heard by the benchmarks and the tests: the sound
// library opens its device as it always does, and a tap hears each buffer once the library has
// filled it. Linking pelvaro_desktop_audio_tap puts it in SDL_OpenAudioDevice's place (--wrap).
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>

// asked: when the device asked for the buffer, before the library filled it.
using AudioTap = std::function<void(std::chrono::steady_clock::time_point asked,
                                    const Uint8* stream, int bytes)>;

// Set before the device opens; called on SDL's audio thread.
void setAudioTap(AudioTap tap);
// What the device was opened with.
const SDL_AudioSpec& tappedDevice();
