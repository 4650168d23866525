// libFuzzer target: any bytes opened as the soundtrack and streamed to their end through the
// sound layer, at the show's mix rate and at one that makes every stream convert.
#include "platform/core/sound_stream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An in-memory file, rewritten for every input: no disk, nothing to clean up.
    static const int descriptor = memfd_create("mp3", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, data, size, 0) != ssize_t(size))
        return 0;
    for (int rate : {44100, 11025}) {
        int error = 0;
        FSOUND_STREAM* stream = platform::openSoundStream(path.c_str(), error);
        if (stream == nullptr)
            return 0;
        int16_t samples[2 * 1000];
        while (platform::readSoundStream(stream, samples, 1000, rate) == 1000) {
        }
        platform::closeSoundStream(stream);
    }
    return 0;
}
