// MP3 files encoded by LAME at a constant bit rate: the soundtrack, and the tests' fixtures.
#pragma once

#include <filesystem>
#include <vector>

struct Mp3Format {
    int rate;         // frames a second, in and out
    int kilobits;     // the constant bit rate
    int quality;      // LAME's scale: 0 is the slowest and best, 9 the fastest
    bool jointStereo; // stereo coded as mid and side where that is smaller
    bool lameTag;     // a first frame that lets decoders drop the encoder's delay and padding
    bool fullBand = false; // LAME's low-pass off, so that the top of the band is kept
};

// One or two channels of equal length, at the scale of 16-bit samples. False when LAME refuses
// the format or the file cannot be written.
bool writeMp3File(const std::filesystem::path& file,
                  const std::vector<std::vector<float>>& channels, const Mp3Format& format);
