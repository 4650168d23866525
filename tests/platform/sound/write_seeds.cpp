// Writes a few small MP3 files into a folder, as seeds for the sound stream's fuzzer: each
// layout the decoder meets, mono and stereo, at three rates, one behind an ID3v2 tag.
#include "tests/support/mp3_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    struct Seed {
        const char* name;
        int rate;
        int channels;
    };
    const Seed seeds[] = {
        {"mono22050.mp3", 22050, 1}, {"stereo44100.mp3", 44100, 2}, {"stereo48000.mp3", 48000, 2}};
    for (const Seed& seed : seeds) {
        std::vector<int16_t> samples;
        for (int16_t sample : sineTone(440, seed.rate, 0.1))
            samples.insert(samples.end(), static_cast<size_t>(seed.channels), sample);
        if (!writeMp3(folder / seed.name, samples, seed.rate, seed.channels)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], seed.name);
            return 1;
        }
    }
    // An ID3v2.3 tag of one text frame in front of the mono file.
    std::ifstream mono(folder / "mono22050.mp3", std::ios::binary);
    const std::string audio{std::istreambuf_iterator<char>(mono), {}};
    const std::string frame = std::string("TIT2\0\0\0\x06\0\0\0Title", 16);
    std::string tag = std::string("ID3\x03\0\0\0\0\0", 9) + char(frame.size()) + frame;
    std::ofstream(folder / "tagged.mp3", std::ios::binary) << tag << audio;
    return 0;
}
