#include "frame_stepping/frame_clock.h"

namespace {

constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr int64_t counterTicksPerSecond = 10'000'000;
constexpr double stalledFrameSeconds = 1e-7;

int64_t counterTicks(int64_t n, FrameRate rate) {
    return frameNanoseconds(n, rate) / (nanosecondsPerSecond / counterTicksPerSecond);
}

} // namespace

int64_t frameNanoseconds(int64_t n, FrameRate rate) {
    // n * seconds * 10^9 outgrows 64 bits after a few hundred million frames at 60000/1001.
    const __int128 scaled = static_cast<__int128>(n) * rate.seconds * nanosecondsPerSecond;
    return static_cast<int64_t>(scaled / rate.frames);
}

int64_t frameAt(int64_t nanoseconds, FrameRate rate) {
    // The rounded-down estimate is at most one frame early or late of where frameNanoseconds puts
    // the frames.
    const __int128 scaled = static_cast<__int128>(nanoseconds) * rate.frames;
    int64_t n = static_cast<int64_t>(scaled / (rate.seconds * nanosecondsPerSecond));
    while (n > 0 && frameNanoseconds(n, rate) > nanoseconds)
        --n;
    while (frameNanoseconds(n + 1, rate) <= nanoseconds)
        ++n;
    return n;
}

double measuredFrameSeconds(int64_t n, FrameRate rate) {
    if (n == 0)
        return stalledFrameSeconds;
    const int64_t ticks = counterTicks(n, rate) - counterTicks(n - 1, rate);
    const double seconds = static_cast<double>(ticks) / static_cast<double>(counterTicksPerSecond);
    return seconds > 1.0 ? stalledFrameSeconds : seconds;
}
