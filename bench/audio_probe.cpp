// The sound library's delay on the desktop backend: from the play request to the first buffer
// of the stream's samples that SDL's device takes, and the length of that buffer.
#include "platform/desktop/audio_tap.h"
#include "platform/sound_library.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::rep to) {
    return std::chrono::duration<double, std::milli>(Clock::time_point(Clock::duration(to)) - from)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.mp3 (one that starts with sound)\n", argv[0]);
        return 2;
    }
    // The first buffer that is not silence marks the sound's start.
    std::atomic<Clock::rep> firstSound{0};
    setAudioTap([&](Clock::time_point asked, const Uint8* samples, int bytes) {
        if (firstSound.load() == 0 &&
            std::any_of(samples, samples + bytes, [](Uint8 byte) { return byte != 0; }))
            firstSound = asked.time_since_epoch().count();
    });
    // As the show starts its soundtrack.
    if (!FSOUND_Init(44100, 32, FSOUND_INIT_GLOBALFOCUS)) {
        std::fprintf(stderr, "audio probe: no sound output\n");
        return 1;
    }
    FSOUND_STREAM* stream =
        FSOUND_Stream_OpenFile(argv[1], FSOUND_LOOP_OFF | FSOUND_16BITS | FSOUND_STEREO, 0);
    if (stream == nullptr) {
        std::fprintf(stderr, "audio probe: cannot open %s\n", argv[1]);
        return 1;
    }
    const Clock::time_point requested = Clock::now();
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    while (firstSound.load() == 0 && Clock::now() - requested < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (firstSound.load() == 0) {
        std::fprintf(stderr, "audio probe: no sound within 5 s\n");
        return 1;
    }
    std::printf("audio-delay-ms %.3f\naudio-buffer-ms %.3f\n", msSince(requested, firstSound),
                1000.0 * tappedDevice().samples / tappedDevice().freq);
    std::fflush(stdout);
    // The library is never shut down; the process goes with its device still open.
    _exit(0);
}
