// MP3 streams, read as 16-bit stereo at the output's rate. libmpg123 decodes them a piece at a time
// while they play (sound_stream.cpp); in a browser the browser decodes them whole
// (web/sound_stream.cpp).
#pragma once

#include "platform/sound_library.h"

#include <cstdint>

namespace platform {

// Opens a file and finds audio in it. Null on failure, with the library's error code in `error`.
FSOUND_STREAM* openSoundStream(const char* fileName, int& error);
void closeSoundStream(FSOUND_STREAM* stream);

// Decodes the next `frames` interleaved stereo frames at `rate` and returns how many it wrote:
// fewer only at the end of the stream. Safe against soundStreamEnded on another thread.
int readSoundStream(FSOUND_STREAM* stream, int16_t* samples, int frames, int rate);
bool soundStreamEnded(FSOUND_STREAM* stream);
// Moves the stream to a time from its start, in the sound's own frames; false when it cannot.
bool seekSoundStream(FSOUND_STREAM* stream, int ms);

} // namespace platform
