// Sound output through the Windows wave-out device. A thread of our own keeps a ring of buffers
// queued on the device: each buffer the device marks done is filled again from the source and
// queued anew. The source is swapped under the same lock the thread fills with.
#include "platform/core/audio_backend.h"

#include <windows.h>
// Builds on the types windows.h declares.
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Four buffers of 512 frames: 46 ms queued at 44.1 kHz, as much as the desktop's device holds.
constexpr int bufferCount = 4;
constexpr int bufferFrames = 512;

struct Output {
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr;
    WAVEHDR headers[bufferCount]{};
    int16_t samples[bufferCount][bufferFrames * 2]{};
    std::mutex lock;
    backend::AudioSource source;
    std::atomic<bool> stopping = false;
    std::thread feeder;
};

Output* output = nullptr;

void fill(WAVEHDR& header, int16_t* samples) {
    int written = 0;
    {
        std::lock_guard guard(output->lock);
        if (output->source)
            written = output->source(samples, bufferFrames);
    }
    std::fill(samples + 2 * written, samples + 2 * bufferFrames, int16_t{0});
    waveOutWrite(output->device, &header, sizeof header);
}

void feed() {
    while (!output->stopping) {
        WaitForSingleObject(output->bufferDone, INFINITE);
        for (int i = 0; i < bufferCount && !output->stopping; ++i)
            if (output->headers[i].dwFlags & WHDR_DONE)
                fill(output->headers[i], output->samples[i]);
    }
}

// The thread must be gone before exit destroys the source it pulls from.
void closeAtExit() {
    output->stopping = true;
    SetEvent(output->bufferDone);
    if (output->feeder.joinable())
        output->feeder.join();
    waveOutReset(output->device);
    for (WAVEHDR& header : output->headers)
        waveOutUnprepareHeader(output->device, &header, sizeof header);
    waveOutClose(output->device);
    CloseHandle(output->bufferDone);
}

} // namespace

namespace backend {

bool openAudioDevice(int rate) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = DWORD(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HANDLE bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT device = nullptr;
    const MMRESULT result =
        bufferDone == nullptr
            ? MMSYSERR_NOMEM
            : waveOutOpen(&device, WAVE_MAPPER, &format, DWORD_PTR(bufferDone), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        std::fprintf(stderr, "pelvaro: no sound: the wave-out device refused (error %u)\n",
                     unsigned(result));
        if (bufferDone != nullptr)
            CloseHandle(bufferDone);
        return false;
    }
    // Never freed: the process's end closes the device through closeAtExit.
    output = new Output;
    output->device = device;
    output->bufferDone = bufferDone;
    for (int i = 0; i < bufferCount; ++i) {
        WAVEHDR& header = output->headers[i];
        header.lpData = reinterpret_cast<LPSTR>(output->samples[i]);
        header.dwBufferLength = sizeof output->samples[i];
        waveOutPrepareHeader(device, &header, sizeof header);
        // Done from the start, so that the thread queues every buffer on its first wake.
        header.dwFlags |= WHDR_DONE;
    }
    std::atexit(closeAtExit);
    return true;
}

void playAudio(AudioSource next) {
    std::lock_guard guard(output->lock);
    output->source = std::move(next);
    if (!output->feeder.joinable()) {
        output->feeder = std::thread(feed);
        SetEvent(output->bufferDone);
    }
}

} // namespace backend
