// The sound library over the browser's audio: the output is the page's audio context at the mix
// rate asked for, a stream is the file decoded whole by the browser, and playing it starts it at
// once. One stream plays at a time; the latest play request replaces what played before.
#include "platform/sound_library.h"
#include "platform/core/backend.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <vector>

struct FSOUND_STREAM {
    int sound; // the page's number for the decoded sound
};

namespace {

EM_JS(int, openOutput, (int rate), { return Pelvaro.audio.open(rate) ? 1 : 0; });
// The page's number for the sound, or 0 when the browser cannot decode it.
EM_ASYNC_JS(int, decode, (const uint8_t* bytes, int size),
            { return await Pelvaro.audio.decode(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, play, (int sound), { Pelvaro.audio.play(sound); });

struct Library {
    int error = FMOD_ERR_NONE;
    bool initialised = false;
};

Library library;

template <typename Result> Result fail(int error, Result result) {
    library.error = error;
    return result;
}

} // namespace

signed char F_API FSOUND_Init(int mixRate, int, unsigned int) {
    if (library.initialised)
        return fail<signed char>(FMOD_ERR_BUSY, 0);
    if (mixRate < 8000 || mixRate > 192000)
        return fail<signed char>(FMOD_ERR_INVALID_PARAM, 0);
    if (!openOutput(mixRate))
        return fail<signed char>(FMOD_ERR_INIT, 0);
    library.initialised = true;
    return 1;
}

int F_API FSOUND_GetError() {
    return library.error;
}

// Streams never loop, so the mode asks nothing more of them.
FSOUND_STREAM* F_API FSOUND_Stream_OpenFile(const char* fileName, unsigned int, int) {
    if (fileName == nullptr)
        return fail<FSOUND_STREAM*>(FMOD_ERR_INVALID_PARAM, nullptr);
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return fail<FSOUND_STREAM*>(FMOD_ERR_FILE_NOTFOUND, nullptr);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    const int sound = decode(bytes.data(), static_cast<int>(bytes.size()));
    if (sound == 0)
        return fail<FSOUND_STREAM*>(FMOD_ERR_FILE_FORMAT, nullptr);
    return new FSOUND_STREAM{sound};
}

int F_API FSOUND_Stream_Play(int, FSOUND_STREAM* stream) {
    if (!library.initialised)
        return fail(FMOD_ERR_UNINITIALIZED, -1);
    if (stream == nullptr)
        return fail(FMOD_ERR_INVALID_PARAM, -1);
    play(stream->sound);
    return 0;
}
