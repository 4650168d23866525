// The decoder reads the file through our own reader, so that a failing read tells itself apart
// from a file that holds no MPEG audio. At equal rates the decoder's samples pass through
// unchanged; otherwise libsamplerate's band-limited converter changes the rate, as linear
// interpolation would fold the top of the band back down as audible aliases.
#include "platform/core/sound_stream.h"

#include <mpg123.h>
#include <samplerate.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>

struct FSOUND_STREAM {
    int file = -1;
    bool readFailed = false;
    mpg123_handle* decoder = nullptr;
    long inputRate = 0;

    // The audio thread reads while the caller may ask whether the end has come.
    std::mutex lock;

    // Decoded frames not yet played or converted; room for two layer III frames.
    int16_t decoded[2 * 1152 * 2];
    size_t decodedSamples = 0;
    size_t decodedPosition = 0;
    bool decoderDone = false;

    // Made the first time the rates differ. From then on every frame goes through it, even if
    // the rates meet again, so that none of the frames it holds back is lost.
    SRC_STATE* converter = nullptr;
    float converterInput[2 * 1152 * 2];
    float converterOutput[2 * 1024];
    bool ended = false;

    ~FSOUND_STREAM() {
        src_delete(converter);
        mpg123_delete(decoder);
        if (file >= 0)
            close(file);
    }
};

namespace {

// Windows reads a file as text unless told otherwise.
#ifdef _WIN32
constexpr int openFlags = O_RDONLY | O_BINARY;
#else
constexpr int openFlags = O_RDONLY | O_CLOEXEC;
#endif

mpg123_ssize_t readFile(void* handle, void* buffer, size_t bytes) {
    auto* stream = static_cast<FSOUND_STREAM*>(handle);
    mpg123_ssize_t result = 0;
    do
        result = read(stream->file, buffer, bytes);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        stream->readFailed = true;
    return result;
}

off_t seekFile(void* handle, off_t offset, int whence) {
    return lseek(static_cast<FSOUND_STREAM*>(handle)->file, offset, whence);
}

// Every rate the decoder knows, always as 16-bit stereo: mono is doubled by the decoder.
void requestStereo16(mpg123_handle* decoder) {
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    mpg123_format_none(decoder);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(decoder, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

// Decodes more when every decoded frame is used; false once the decoder has no more.
bool haveDecoded(FSOUND_STREAM& stream) {
    while (stream.decodedPosition == stream.decodedSamples) {
        if (stream.decoderDone)
            return false;
        size_t bytes = 0;
        const int result =
            mpg123_read(stream.decoder, stream.decoded, sizeof stream.decoded, &bytes);
        stream.decodedSamples = bytes / sizeof(int16_t);
        stream.decodedPosition = 0;
        if (result == MPG123_NEW_FORMAT) {
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(stream.decoder, &stream.inputRate, &channels, &encoding);
        } else if (result != MPG123_OK || bytes == 0) {
            stream.decoderDone = true;
        }
    }
    return true;
}

// Converts up to `frames` frames, at most one buffer's worth; 0 only once the converter has
// given out everything the decoder gave it.
int convertFrames(FSOUND_STREAM& s, int16_t* samples, int frames, int rate) {
    int error = 0;
    // The medium converter already keeps aliases far under 16-bit's own noise, at a quarter of
    // the best one's cost.
    if (s.converter == nullptr)
        s.converter = src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error);
    if (s.converter == nullptr)
        return 0;
    SRC_DATA data{};
    do {
        const bool more = haveDecoded(s);
        const size_t inputSamples = more ? s.decodedSamples - s.decodedPosition : 0;
        src_short_to_float_array(s.decoded + s.decodedPosition, s.converterInput,
                                 static_cast<int>(inputSamples));
        data.data_in = s.converterInput;
        data.input_frames = static_cast<long>(inputSamples / 2);
        data.data_out = s.converterOutput;
        data.output_frames = std::min<long>(frames, std::size(s.converterOutput) / 2);
        data.end_of_input = !more;
        data.src_ratio = double(rate) / double(s.inputRate);
        if (src_process(s.converter, &data) != 0)
            return 0;
        s.decodedPosition += size_t(data.input_frames_used) * 2;
    } while (data.output_frames_gen == 0 && !data.end_of_input);
    src_float_to_short_array(s.converterOutput, samples,
                             static_cast<int>(data.output_frames_gen) * 2);
    return static_cast<int>(data.output_frames_gen);
}

// Up to `frames` decoded frames as they are; 0 at the end.
int copyFrames(FSOUND_STREAM& s, int16_t* samples, int frames) {
    if (!haveDecoded(s))
        return 0;
    const size_t count = std::min((s.decodedSamples - s.decodedPosition) / 2, size_t(frames));
    std::memcpy(samples, s.decoded + s.decodedPosition, count * 2 * sizeof(int16_t));
    s.decodedPosition += count * 2;
    return static_cast<int>(count);
}

} // namespace

namespace platform {

FSOUND_STREAM* openSoundStream(const char* fileName, int& error) {
    auto stream = std::make_unique<FSOUND_STREAM>();
    stream->file = open(fileName, openFlags);
    if (stream->file < 0) {
        error = errno == ENOENT ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    stream->decoder = mpg123_new(nullptr, nullptr);
    if (stream->decoder == nullptr) {
        error = FMOD_ERR_MEMORY;
        return nullptr;
    }
    // Tags are never read: skipping them keeps a huge one out of memory.
    mpg123_param(stream->decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    requestStereo16(stream->decoder);
    int channels = 0;
    int encoding = 0;
    if (mpg123_replace_reader_handle(stream->decoder, readFile, seekFile, nullptr) != MPG123_OK ||
        mpg123_open_handle(stream->decoder, stream.get()) != MPG123_OK ||
        mpg123_getformat(stream->decoder, &stream->inputRate, &channels, &encoding) != MPG123_OK) {
        error = stream->readFailed ? FMOD_ERR_FILE_BAD : FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    return stream.release();
}

void closeSoundStream(FSOUND_STREAM* stream) {
    delete stream;
}

int readSoundStream(FSOUND_STREAM* stream, int16_t* samples, int frames, int rate) {
    std::lock_guard guard(stream->lock);
    FSOUND_STREAM& s = *stream;
    int written = 0;
    while (written < frames && !s.ended) {
        int16_t* const to = samples + 2 * written;
        const bool passThrough = s.converter == nullptr && (!haveDecoded(s) || s.inputRate == rate);
        const int count = passThrough ? copyFrames(s, to, frames - written)
                                      : convertFrames(s, to, frames - written, rate);
        s.ended = count == 0;
        written += count;
    }
    return written;
}

bool soundStreamEnded(FSOUND_STREAM* stream) {
    std::lock_guard guard(stream->lock);
    return stream->ended;
}

bool seekSoundStream(FSOUND_STREAM* stream, int ms) {
    std::lock_guard guard(stream->lock);
    FSOUND_STREAM& s = *stream;
    const off_t frame = static_cast<off_t>(int64_t{ms} * s.inputRate / 1000);
    if (ms < 0 || mpg123_seek(s.decoder, frame, SEEK_SET) < 0)
        return false;
    s.decodedSamples = s.decodedPosition = 0;
    s.decoderDone = false;
    s.ended = false;
    // What the converter holds back belongs to the time left.
    if (s.converter != nullptr)
        src_reset(s.converter);
    return true;
}

} // namespace platform
