// The preview's seek against drawing one frame, in one run: the frames before 120 s replayed
// without drawing, then that frame drawn, against the same frame drawn alone. At 640x480 on the
// headless machine with the show's own pictures, in the current folder. Prints the medians of
// both in milliseconds, and their ratio.
#include "frame_stepping/show_driver.h"
#include "platform/opengl.h"
#include "frame_stepping/frame_replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 40;
const int64_t target = frameAt(120'000'000'000, sixtyPerSecond);

std::vector<double> seeks;
std::vector<double> frames;

double millisecondsOf(void (*work)(const char*), const char* title) {
    const auto start = std::chrono::steady_clock::now();
    work(title);
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void seekThenDraw(const char* title) {
    drawFrameAsTheVideo(target, sixtyPerSecond, title);
}

void drawOnly(const char* title) {
    demoSystem->frameSeconds = measuredFrameSeconds(target, sixtyPerSecond);
    showFrame(title);
}

// Rounds alternate which goes first.
void measure(const char* title) {
    if (seeks.size() % 2 == 0) {
        seeks.push_back(millisecondsOf(seekThenDraw, title));
        frames.push_back(millisecondsOf(drawOnly, title));
    } else {
        frames.push_back(millisecondsOf(drawOnly, title));
        seeks.push_back(millisecondsOf(seekThenDraw, title));
    }
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main() {
    const ShowDrive drive{[](int64_t) { return frameNanoseconds(target, sixtyPerSecond); },
                          [](const DrivenFrame&) { return seeks.size() < rounds; }};
    if (driveShow(drive, [] { return runHostAt(640, 480, false, measure); }) != 0 || seeks.empty())
        return 1;
    const double seek = median(seeks);
    const double frame = median(frames);
    std::fprintf(stderr, "seek-ms %.3f\nframe-ms %.3f\nratio %.3f\n", seek, frame, seek / frame);
    return 0;
}
