// The sound library: one output opened at start-up, streams opened from files, one stream played
// at a time. Nothing is mixed; the latest play request replaces what played before.
#include "platform/core/audio_backend.h"
#include "platform/core/backend.h"
#include "platform/core/call_trace.h"
#include "platform/core/sound_stream.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The one state every FSOUND entry point here shares; resetSoundLibrary puts each field back to
// these defaults.
struct Library {
    // Set only through fail and never cleared on success, so FSOUND_GetError keeps reporting the
    // latest failure until resetSoundLibrary.
    int error = FMOD_ERR_NONE;
    int rate = 0; // of the open output; 0 before a successful FSOUND_Init
    // Every stream opened and not yet closed; FSOUND_Stream_Close accepts only pointers found
    // here, and resetSoundLibrary frees them all.
    std::vector<FSOUND_STREAM*> streams;
    // The stream last handed to the backend; FSOUND_Stream_Close detaches the backend and clears
    // this before it frees the stream it names.
    FSOUND_STREAM* playing = nullptr;
    // Read on the backend's audio thread.
    std::atomic<bool> paused = false;
};

Library library;

// Records the code and yields the caller's failure value in one expression: fail<signed
// char>(FMOD_ERR_BUSY, 0) sets error to BUSY and returns 0.
template <typename Result> Result fail(int error, Result result) {
    library.error = error;
    return result;
}

} // namespace

signed char F_API FSOUND_Init(int mixRate, int, unsigned int) {
    platform::noteCall("FSOUND_Init");
    // rate doubles as the "output is open" flag, so a second Init before a reset fails with BUSY.
    if (library.rate != 0)
        return fail<signed char>(FMOD_ERR_BUSY, 0);
    // 44100 passes; 4000 or 384000 fail here, before the device is touched.
    if (mixRate < 8000 || mixRate > 192000)
        return fail<signed char>(FMOD_ERR_INVALID_PARAM, 0);
    if (!backend::openAudioDevice(mixRate))
        return fail<signed char>(FMOD_ERR_INIT, 0);
    // Set only after the device opened, so a failed open leaves the library uninitialized and Init
    // can be tried again.
    library.rate = mixRate;
    return 1;
}

int F_API FSOUND_GetError() {
    platform::noteCall("FSOUND_GetError");
    return library.error;
}

// Streams are always 16-bit stereo and never loop, so the mode asks nothing more of them.
FSOUND_STREAM* F_API FSOUND_Stream_OpenFile(const char* fileName, unsigned int, int) {
    platform::noteCall("FSOUND_Stream_OpenFile");
    if (fileName == nullptr)
        return fail<FSOUND_STREAM*>(FMOD_ERR_INVALID_PARAM, nullptr);
    int error = FMOD_ERR_NONE;
    // openSoundStream writes error only when it returns null.
    FSOUND_STREAM* stream = platform::openSoundStream(fileName, error);
    if (stream == nullptr)
        return fail<FSOUND_STREAM*>(error, nullptr);
    // Tracked so Close can check the pointer and a reset can free it.
    library.streams.push_back(stream);
    return stream;
}

int F_API FSOUND_Stream_Play(int, FSOUND_STREAM* stream) {
    platform::noteCall("FSOUND_Stream_Play");
    if (library.rate == 0)
        return fail(FMOD_ERR_UNINITIALIZED, -1);
    if (stream == nullptr)
        return fail(FMOD_ERR_INVALID_PARAM, -1);
    // The callback keeps the stream pointer and the rate by value. Handing it to playAudio
    // replaces the previous source, so only this stream is read from now on. Play does not clear
    // paused, so a paused library stays silent.
    library.playing = stream;
    backend::playAudio([stream, rate = library.rate](int16_t* samples, int frames) {
        if (!library.paused)
            return platform::readSoundStream(stream, samples, frames, rate);
        // While paused, the buffer is filled with silence (2 samples per stereo frame) and
        // reported as fully written, and the stream's position does not move.
        std::fill_n(samples, 2 * frames, int16_t{0});
        return frames;
    });
    return 0;
}

signed char F_API FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms) {
    platform::noteCall("FSOUND_Stream_SetTime");
    // A negative time or a seek the decoder refuses both come back as INVALID_PARAM.
    if (stream == nullptr || !platform::seekSoundStream(stream, ms))
        return fail<signed char>(FMOD_ERR_INVALID_PARAM, 0);
    return 1;
}

signed char F_API FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    platform::noteCall("FSOUND_Stream_Close");
    const auto found = std::find(library.streams.begin(), library.streams.end(), stream);
    if (stream == nullptr || found == library.streams.end())
        return fail<signed char>(FMOD_ERR_INVALID_PARAM, 0);
    // The backend's callback holds the raw pointer, so it is replaced with no source before the
    // stream is freed.
    if (library.playing == stream) {
        backend::playAudio(nullptr);
        library.playing = nullptr;
    }
    library.streams.erase(found);
    platform::closeSoundStream(stream);
    return 1;
}

signed char F_API FSOUND_SetPaused(int, signed char paused) {
    platform::noteCall("FSOUND_SetPaused");
    if (library.rate == 0)
        return fail<signed char>(FMOD_ERR_UNINITIALIZED, 0);
    // Any non-zero value pauses; the audio thread sees it when it fills its next buffer.
    library.paused = paused != 0;
    return 1;
}

namespace platform {

bool soundPlaying() {
    // A paused stream still counts as playing; only an ended or detached stream does not.
    return library.playing != nullptr && !soundStreamEnded(library.playing);
}

void resetSoundLibrary() {
    for (FSOUND_STREAM* stream : library.streams)
        closeSoundStream(stream);
    library.error = FMOD_ERR_NONE;
    library.rate = 0;
    library.streams.clear();
    library.playing = nullptr;
    library.paused = false;
}

} // namespace platform
