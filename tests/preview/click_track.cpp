#include "tests/preview/click_track.h"

#include "show/schedule.h"
#include "tests/support/mp3_files.h"

#include <algorithm>
#include <vector>

namespace {

// Stereo silence with a burst from each threshold on, moved earlier by this many frames.
std::vector<int16_t> clicks(size_t earlier) {
    std::vector<int16_t> stereo(size_t(16 * clickRate) * 2, 0);
    for (int ms : clickThresholds)
        for (int i = 0; i < clickRate / 100; ++i) {
            const int16_t value = (i / 11) % 2 ? 20000 : -20000;
            const size_t at = (size_t(ms) * clickRate / 1000 + size_t(i) - earlier) * 2;
            stereo[at] = stereo[at + 1] = value;
        }
    return stereo;
}

} // namespace

bool writeClickTrack(const std::filesystem::path& file) {
    if (!writeMp3(file, clicks(0), clickRate, 2))
        return false;
    // Without LAME's tag, the decoder keeps the encoder's delay and its own before the sound.
    const std::vector<int16_t> decoded = decodeMp3(file).samples;
    const auto first = std::find_if(decoded.begin(), decoded.end(), isClick);
    const size_t wanted = size_t(clickThresholds[0]) * clickRate / 1000;
    const size_t heard = size_t(first - decoded.begin()) / 2;
    if (first == decoded.end() || heard < wanted)
        return false;
    return writeMp3(file, clicks(heard - wanted), clickRate, 2);
}

int slotPast(int thresholdMs) {
    for (const ShowStep& step : showSchedule)
        if (step.fromMs == thresholdMs)
            return step.slot;
    return -1;
}
