// Streams decoded whole by the browser's decoder, which knows MP3 itself: the page keeps the
// decoded sound, and the stream reads it out as 16-bit stereo. The file is read here, through the
// program's file system, so that a missing file, one that cannot be read and one that holds no
// audio tell themselves apart as they do over libmpg123.
#include "platform/core/sound_stream.h"
#include "platform/web/web.h"

#include <emscripten.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

// The page's number for the sound decoded at `rate` (at the output's when 0), or 0 when the
// browser has no decoder or cannot decode the bytes.
EM_ASYNC_JS(int, decode, (const uint8_t* bytes, int size, int rate),
            { return await Pelvaro.audio.decode(HEAPU8.slice(bytes, bytes + size), rate); });
EM_JS(int, soundRate, (int sound), { return Pelvaro.audio.rate(sound); });
EM_JS(int, copyFrames, (int sound, int from, int16_t* samples, int frames), {
    return Pelvaro.audio.read(sound, from,
                              HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames));
});
EM_JS(void, forget, (int sound), { Pelvaro.audio.forget(sound); });
EM_JS(int, canDecode, (), { return Pelvaro.audio.canDecode() ? 1 : 0; });

} // namespace

struct FSOUND_STREAM {
    // The file as read, to be decoded again should the output's rate not be the sound's.
    std::vector<uint8_t> file;
    int sound = 0; // 0 once the stream is read to its end
    int rate = 0;
    int position = 0; // in frames of the sound

    ~FSOUND_STREAM() { letGo(); }

    // A stream read to its end gives nothing more, as the core's do: its sound need not stay.
    void letGo() {
        if (sound != 0)
            forget(sound);
        sound = 0;
        file = {};
    }
};

namespace {

// Reads to the end; false when a read fails.
bool readWhole(int file, std::vector<uint8_t>& bytes) {
    constexpr size_t chunk = 1 << 16;
    for (;;) {
        const size_t held = bytes.size();
        bytes.resize(held + chunk);
        ssize_t result = 0;
        do
            result = read(file, bytes.data() + held, chunk);
        while (result < 0 && errno == EINTR);
        bytes.resize(held + static_cast<size_t>(result > 0 ? result : 0));
        if (result <= 0)
            return result == 0;
    }
}

// The rates differ only for a stream opened before the output, decoded at a rate of its own. The
// file is then decoded again at the output's, resampled by the decoder as every other stream is:
// Chromium plays a buffer of another rate by linear interpolation, whose aliases the core's
// streams keep out.
bool atRate(FSOUND_STREAM& s, int rate) {
    if (s.rate == rate)
        return true;
    const int sound = decode(s.file.data(), static_cast<int>(s.file.size()), rate);
    if (sound == 0)
        return false;
    forget(s.sound);
    s.position = static_cast<int>(int64_t{s.position} * rate / s.rate);
    s.sound = sound;
    s.rate = rate;
    return true;
}

} // namespace

namespace platform {

FSOUND_STREAM* openSoundStream(const char* fileName, int& error) {
    web::awaitFile(fileName);
    const int file = open(fileName, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        error = errno == ENOENT ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    auto stream = std::make_unique<FSOUND_STREAM>();
    const bool read = readWhole(file, stream->file);
    close(file);
    if (!read) {
        error = FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    stream->sound = decode(stream->file.data(), static_cast<int>(stream->file.size()), 0);
    if (stream->sound != 0) {
        stream->rate = soundRate(stream->sound);
        return stream.release();
    }
    // A browser without Web Audio has neither a decoder nor an output: its stream opens silent,
    // as the desktop's does without a sound device, and the one box is the output's.
    if (canDecode()) {
        error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    stream->file = {};
    return stream.release();
}

void closeSoundStream(FSOUND_STREAM* stream) {
    delete stream;
}

int readSoundStream(FSOUND_STREAM* stream, int16_t* samples, int frames, int rate) {
    FSOUND_STREAM& s = *stream;
    const int written =
        s.sound != 0 && atRate(s, rate) ? copyFrames(s.sound, s.position, samples, frames) : 0;
    s.position += written;
    if (written < frames)
        s.letGo();
    return written;
}

bool soundStreamEnded(FSOUND_STREAM* stream) {
    return stream->sound == 0;
}

// A stream read to its end has let its sound go, and cannot go back.
bool seekSoundStream(FSOUND_STREAM* stream, int ms) {
    if (stream->sound == 0 || ms < 0)
        return false;
    stream->position = static_cast<int>(int64_t{ms} * stream->rate / 1000);
    return true;
}

} // namespace platform
