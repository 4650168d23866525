#include "capture/frame_rate.h"

int64_t frameNanoseconds(int64_t n, FrameRate rate) {
    // n * seconds * 10^9 outgrows 64 bits after a few hundred million frames at 60000/1001.
    const __int128 scaled = static_cast<__int128>(n) * rate.seconds * 1'000'000'000;
    return static_cast<int64_t>(scaled / rate.frames);
}
