// Test fixtures for the sound: MP3 files made with our LAME writer, libmpg123's own decode of
// them, and a scratch working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One channel of a sine tone, at 12000 of 32767.
std::vector<int16_t> sineTone(double hertz, int rate, double seconds);
// One channel of a tone whose pitch rises at an even pace, at the same level.
std::vector<int16_t> sineSweep(double fromHertz, double toHertz, int rate, double seconds);

// Encodes `channels` interleaved channels of `samples` at `rate`; false when the encoder fails.
// A full-band file has the highest bit rate its rate allows and no low-pass, so that it keeps
// the top of the band for the converter to be measured on.
bool writeMp3(const std::filesystem::path& file, const std::vector<int16_t>& samples, int rate,
              int channels, bool fullBand = false);

struct DecodedAudio {
    std::vector<int16_t> samples; // interleaved
    long rate = 0;
    int channels = 0;
};
// libmpg123's decode of the whole file at its own rate and channel count, 16-bit.
DecodedAudio decodeMp3(const std::filesystem::path& file);

// The pitch of one channel of interleaved audio over [from, to) frames: whole cycles between
// its first and last rising zero crossings, each placed between its two samples.
double pitchHertz(const std::vector<int16_t>& samples, int channels, int channel, size_t from,
                  size_t to, int rate);

// A fresh empty directory that is the working directory while this lives.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return directory; }

private:
    std::filesystem::path previous;
    std::filesystem::path directory;
};
