// The headless output: a sink that takes the device's rate of frames per second of the virtual
// clock since the play request, pulled whenever the clock moves or the sink is read.
#include "platform/core/audio_backend.h"
#include "platform/headless/machine.h"

#include <algorithm>
#include <utility>

namespace {

struct Audio {
    int rate = 0; // 0 while no device is open
    backend::AudioSource source;
    int64_t playedFrom = 0; // clock nanoseconds at the play request
    int64_t framesPulled = 0;
    std::vector<int16_t> sink;
};

Audio audio;

} // namespace

namespace headless {

void playAudioToClock() {
    if (!audio.source)
        return;
    const __int128 elapsed = headless::clockNanoseconds() - audio.playedFrom;
    const auto due = static_cast<int64_t>(elapsed * audio.rate / 1'000'000'000);
    while (audio.framesPulled < due) {
        const int frames = static_cast<int>(std::min<int64_t>(due - audio.framesPulled, 4096));
        const size_t held = audio.sink.size();
        audio.sink.resize(held + 2 * size_t(frames));
        const int written = audio.source(audio.sink.data() + held, frames);
        audio.sink.resize(held + 2 * size_t(written));
        audio.framesPulled += frames;
    }
}

const std::vector<int16_t>& audioSamples() {
    playAudioToClock();
    return audio.sink;
}

std::vector<int16_t> takeAudioSamples() {
    playAudioToClock();
    return std::exchange(audio.sink, {});
}

int audioRate() {
    return audio.rate;
}

void resetAudio() {
    audio = Audio{};
    platform::resetSoundLibrary();
}

} // namespace headless

namespace backend {

bool openAudioDevice(int rate) {
    if (headless::failing(headless::Failure::AudioDevice))
        return false;
    audio.rate = rate;
    return true;
}

void playAudio(AudioSource source) {
    headless::playAudioToClock();
    audio.source = std::move(source);
    audio.playedFrom = headless::clockNanoseconds();
    audio.framesPulled = 0;
}

} // namespace backend
