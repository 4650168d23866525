/*
 * Makes and checks the audio the sound tests use: sine tones and rising sweeps as 16-bit samples,
 * MP3 files written by splitting interleaved samples into one list per channel for writeMp3File,
 * libmpg123's decode back to interleaved 16-bit samples, and a pitch estimate from zero crossings.
 * ScratchDirectory makes the working directory a fresh temporary one for as long as it lives and
 * restores the old one after.
 */
#include "tests/support/mp3_files.h"

#include "content/music/mp3_writer.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdlib.h>

std::vector<int16_t> sineTone(double hertz, int rate, double seconds) {
    // The sample count is truncated: 0.5 s at 44100 Hz gives 22050 samples.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(
            std::lround(12000 * std::sin(2 * std::numbers::pi * hertz * double(i) / rate)));
    return samples;
}

std::vector<int16_t> sineSweep(double fromHertz, double toHertz, int rate, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    const double rise = (toHertz - fromHertz) / seconds; // hertz per second
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        // The phase is the integral of a frequency that rises linearly from fromHertz, fromHertz *
        // t + rise * t² / 2. Example: 100 to 300 Hz over 2 s gives a rise of 100, so the pitch is
        // 200 Hz at t = 1 s.
        samples[i] = static_cast<int16_t>(std::lround(
            12000 * std::sin(2 * std::numbers::pi * (fromHertz * t + rise * t * t / 2))));
    }
    return samples;
}

bool writeMp3(const std::filesystem::path& file, const std::vector<int16_t>& samples, int rate,
              int channels, bool fullBand) {
    if (channels < 1 || channels > 2)
        return false;
    std::vector<std::vector<float>> planar(static_cast<size_t>(channels));
    // Sample i goes to channel i modulo the channel count: with two channels the even indices
    // become the left channel and the odd ones the right.
    for (size_t i = 0; i < samples.size(); ++i)
        planar[i % planar.size()].push_back(samples[i]);
    // LAME's default quality and no LAME tag: the files the sound tests were written against.
    // A full-band file keeps what LAME would low-pass away, at a rate high enough to hold it.
    const int kilobits = fullBand ? (rate >= 32000 ? 320 : 160) : (channels == 1 ? 64 : 128);
    return writeMp3File(file, planar,
                        {.rate = rate,
                         .kilobits = kilobits,
                         .quality = 3,
                         .jointStereo = false,
                         .lameTag = false,
                         .fullBand = fullBand});
}

DecodedAudio decodeMp3(const std::filesystem::path& file) {
    DecodedAudio decoded;
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    int encoding = 0;
    if (decoder == nullptr)
        return decoded;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(decoder, file.c_str()) == MPG123_OK &&
        mpg123_getformat(decoder, &decoded.rate, &decoded.channels, &encoding) == MPG123_OK) {
        // Fixing the output to the file's own rate and channel count in signed 16-bit means no
        // resampling is asked for and every read fills buffer with int16_t samples.
        mpg123_format_none(decoder);
        mpg123_format(decoder, decoded.rate, decoded.channels, MPG123_ENC_SIGNED_16);
        int16_t buffer[4096];
        size_t bytes = 0;
        int result = MPG123_OK;
        // NEW_FORMAT keeps the loop reading; MPG123_DONE at the end or any error stops it. The
        // bytes of each read, the last one included, are appended as bytes / 2 samples.
        while (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            result = mpg123_read(decoder, buffer, sizeof buffer, &bytes);
            decoded.samples.insert(decoded.samples.end(), buffer, buffer + bytes / 2);
        }
    }
    mpg123_delete(decoder);
    return decoded;
}

double pitchHertz(const std::vector<int16_t>& samples, int channels, int channel, size_t from,
                  size_t to, int rate) {
    double first = -1;
    double last = -1;
    // Starting at -1 makes cycles the count of rising crossings minus one, which is the number of
    // whole cycles between the first and the last.
    int cycles = -1;
    for (size_t frame = from + 1; frame < to; ++frame) {
        const double before = samples[(frame - 1) * channels + channel];
        const double after = samples[frame * channels + channel];
        if (before < 0 && after >= 0) {
            // The crossing is placed by linear interpolation: before = -100 and after = 300 put it
            // a quarter of the way past frame - 1.
            last = double(frame - 1) + before / (before - after);
            first = first < 0 ? last : first;
            ++cycles;
        }
    }
    // Example: first and last crossings at 10.0 and 110.0 with 4 cycles between them, at 44100 Hz,
    // give 4 * 44100 / 100 = 1764 Hz; fewer than two crossings give 0.
    return cycles > 0 ? cycles * double(rate) / (last - first) : 0;
}

ScratchDirectory::ScratchDirectory() : previous(std::filesystem::current_path()) {
    // mkdtemp replaces the XXXXXX in place, so the name has to be a writable string.
    std::string name = (std::filesystem::temp_directory_path() / "pelvaro-sound-XXXXXX").string();
    if (mkdtemp(name.data()) != nullptr) {
        directory = name;
        // If mkdtemp fails, directory stays empty and the working directory is left as it was.
        std::filesystem::current_path(directory);
    }
}

ScratchDirectory::~ScratchDirectory() {
    std::filesystem::current_path(previous);
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    if (!directory.empty())
        std::filesystem::remove_all(directory, ignored);
}
