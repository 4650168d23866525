// The capture's encoder alone: frames and sound made beforehand are fed to the same video file
// with the same settings, so that what the capture adds to the encoding shows. The frames are
// those the capture stored, at the same frame numbers; every frame between them repeats the one
// before, as in the capture.
#include "capture/video_file.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    FrameRate rate{0, 1};
    if (argc != 7 || std::sscanf(argv[4], "%dx%d", &width, &height) != 2 ||
        std::sscanf(argv[5], "%" SCNd64 "/%" SCNd64, &rate.frames, &rate.seconds) < 1 ||
        rate.frames <= 0 || rate.seconds <= 0) {
        std::fprintf(stderr,
                     "usage: %s FRAMES.bgra NUMBERS.txt SOUND.s16 WxH FPS[/SECONDS] OUT.mp4\n"
                     "NUMBERS.txt: the frame number of each picture in FRAMES.bgra, ascending\n",
                     argv[0]);
        return 2;
    }
    FILE* frames = std::fopen(argv[1], "rb");
    FILE* numbers = std::fopen(argv[2], "r");
    FILE* sound = std::fopen(argv[3], "rb");
    if (frames == nullptr || numbers == nullptr || sound == nullptr) {
        std::fprintf(stderr, "encode reference: cannot read %s, %s or %s\n", argv[1], argv[2],
                     argv[3]);
        return 1;
    }
    std::vector<int64_t> stored;
    for (int64_t number = 0; std::fscanf(numbers, "%" SCNd64, &number) == 1;)
        stored.push_back(number);
    std::vector<int16_t> samples;
    int16_t block[4096];
    for (size_t got; (got = std::fread(block, sizeof(int16_t), 4096, sound)) > 0;)
        samples.insert(samples.end(), block, block + got);

    VideoFile video;
    if (!video.open(argv[6]) || !video.start(width, height, rate, 44100)) {
        std::fprintf(stderr, "encode reference: %s\n", video.error().c_str());
        return 1;
    }
    // Each frame carries the sound played while it was on screen, as in the capture.
    const size_t framesPerPicture = size_t(44100 * rate.seconds / rate.frames);
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    const int64_t last = stored.empty() ? -1 : stored.back();
    for (int64_t n = 0, next = 0; n <= last; ++n) {
        const bool fresh = next < int64_t(stored.size()) && stored[size_t(next)] == n;
        if (fresh && std::fread(bgra.data(), 1, bgra.size(), frames) != bgra.size()) {
            std::fprintf(stderr, "encode reference: %s ends before frame %" PRId64 "\n", argv[1],
                         n);
            return 1;
        }
        next += fresh;
        const size_t from = std::min(samples.size() / 2, size_t(n) * framesPerPicture);
        const size_t to = std::min(samples.size() / 2, from + framesPerPicture);
        if (!video.add(fresh ? bgra.data() : nullptr, samples.data() + 2 * from, int(to - from))) {
            std::fprintf(stderr, "encode reference: %s\n", video.error().c_str());
            return 1;
        }
    }
    if (!video.finish()) {
        std::fprintf(stderr, "encode reference: %s\n", video.error().c_str());
        return 1;
    }
    return 0;
}
