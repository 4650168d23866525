// A sound output held to the clock. Where the output's thread was late and the device ran dry, the
// device played silence meanwhile; the music then goes on from where the clock is, as a hardware
// output's position moves on whether it was fed or not, rather than from where it stopped, which
// would leave it later after every such moment than the picture it was made for.
#pragma once

#include "platform/core/audio_backend.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

class OutputClock {
public:
    explicit OutputClock(int rate) : rate(rate) {}
    // A new source: the clock counts from the device's first request for it.
    void restart() { started = false; }
    // Fills the device's next `frames` from the source, after skipping what the device played as
    // silence where that is more than those frames; how many the source wrote, as the source
    // returns.
    int fill(const backend::AudioSource& source, int16_t* samples, int frames);

private:
    int rate;
    bool started = false;
    std::chrono::steady_clock::time_point start;
    // The frames the device has played or been given since the start, silence it played included.
    int64_t given = 0;
    // How far the device is given ahead of the clock while it keeps up, once known, and the least
    // of the half second that started at windowStart.
    std::optional<int64_t> steadyLead;
    int64_t windowLead = 0;
    std::chrono::steady_clock::time_point windowStart;
};

} // namespace platform
