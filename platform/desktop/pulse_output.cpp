#include "platform/desktop/pulse_output.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// 11.6 ms at 44.1 kHz, written at a time, as SDL's device is opened with.
constexpr int chunkFrames = 512;
// The server's target fill: two chunks, 23.2 ms. With one, PipeWire's PulseAudio server ran dry
// between its cycles even where the program kept up, and each time played on one cycle (5.3 ms)
// later: 21.3 ms by the show's end.
constexpr int targetFrames = 2 * chunkFrames;
constexpr int frameBytes = 2 * sizeof(int16_t);

struct Output {
    pa_simple* stream = nullptr;
    std::mutex lock;
    backend::AudioSource source;
    std::atomic<bool> stopping = false;
    std::thread writer;
};

Output* output = nullptr;

void feed() {
    int16_t samples[chunkFrames * 2];
    while (!output->stopping) {
        int written = 0;
        {
            std::lock_guard guard(output->lock);
            if (output->source)
                written = output->source(samples, chunkFrames);
        }
        std::fill(samples + 2 * written, samples + 2 * chunkFrames, int16_t{0});
        // Blocks until the server has room: the server's clock paces the thread.
        int error = 0;
        if (pa_simple_write(output->stream, samples, sizeof samples, &error) < 0) {
            std::fprintf(stderr, "pelvaro: the sound stopped: %s\n", pa_strerror(error));
            return;
        }
    }
}

// The thread must be gone before exit destroys the source it pulls from.
void closeAtExit() {
    output->stopping = true;
    if (output->writer.joinable())
        output->writer.join();
    pa_simple_free(output->stream);
}

} // namespace

namespace pulse {

bool wanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver == nullptr || *driver == '\0' || std::strcmp(driver, "pulseaudio") == 0;
}

bool open(int rate) {
    const pa_sample_spec format{PA_SAMPLE_S16NE, uint32_t(rate), 2};
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.tlength = targetFrames * frameBytes;
    // Playing from the first byte, and on through a late write rather than waiting to refill.
    buffer.prebuf = 0;
    buffer.minreq = uint32_t(-1);
    buffer.fragsize = uint32_t(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Pelvaro", PA_STREAM_PLAYBACK, nullptr, "Soundtrack",
                                      &format, nullptr, &buffer, &error);
    if (stream == nullptr)
        return false;
    // Never freed: the process's end closes the stream through closeAtExit.
    output = new Output;
    output->stream = stream;
    std::atexit(closeAtExit);
    return true;
}

void play(backend::AudioSource next) {
    std::lock_guard guard(output->lock);
    output->source = std::move(next);
    if (!output->writer.joinable())
        output->writer = std::thread(feed);
}

} // namespace pulse
