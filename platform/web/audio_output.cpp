// The output is the page's audio context, at the rate asked for. The browser has a stream decoded
// whole before it plays, so playing pulls the whole source at once, a chunk at a time, and the
// page starts it as one buffer: the browser's audio thread then needs nothing more of a program
// that gives the browser its turn only between frames. The show's 132 s of 44.1 kHz stereo take
// about half a second of one core to pull, before the show's time zero.
#include "platform/core/audio_backend.h"

#include <emscripten.h>

#include <vector>

namespace {

EM_JS(int, openContext, (int rate), { return Pelvaro.audio.open(rate) ? 1 : 0; });
EM_JS(void, addFrames, (const int16_t* samples, int frames),
      { Pelvaro.audio.add(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames)); });
EM_JS(void, playAdded, (), { Pelvaro.audio.play(); });

} // namespace

namespace backend {

bool openAudioDevice(int rate) {
    return openContext(rate) != 0;
}

// The page keeps the chunks, so that the program's memory, which never shrinks, does not grow by
// the whole sound.
void playAudio(AudioSource source) {
    constexpr int chunk = 1 << 16;
    std::vector<int16_t> samples(2 * chunk);
    for (int written = chunk; written == chunk;) {
        written = source(samples.data(), chunk);
        addFrames(samples.data(), written);
    }
    playAdded();
}

} // namespace backend
