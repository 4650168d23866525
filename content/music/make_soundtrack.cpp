// Writes the show's music, synthesised to its timeline, as soundtrack.mp3 into the folder given.
//   pelvaro-soundtrack FOLDER
#include "content/music/loudness.h"
#include "content/music/mp3_writer.h"
#include "content/music/song.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr double targetLufs = -14;
// Sample peaks held this far under full scale leave room for the encoder's overshoot.
constexpr double ceiling = 0.79; // -2 dBFS

// The writer's scale; LAME would scale samples of full scale 1 by 32767 itself.
std::vector<std::vector<float>> sixteenBitScale(const Stereo& audio) {
    std::vector<std::vector<float>> channels{audio.left, audio.right};
    for (std::vector<float>& channel : channels)
        for (float& sample : channel)
            sample *= 32767.0f;
    return channels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: pelvaro-soundtrack FOLDER\n", stderr);
        return 2;
    }
    Stereo song = renderSong();
    bringToLoudness(song, targetLufs, ceiling);
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    const std::filesystem::path file = std::filesystem::path(argv[1]) / "soundtrack.mp3";
    if (!writeMp3File(file, sixteenBitScale(song),
                      {.rate = sampleRate,
                       .kilobits = 256,
                       .quality = 2,
                       .jointStereo = true,
                       .lameTag = true})) {
        std::fprintf(stderr, "pelvaro-soundtrack: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("soundtrack: %.1f LUFS, sample peak %.2f dBFS\n", integratedLoudness(song),
                20 * std::log10(samplePeak(song)));
    return 0;
}
