#include "platform/core/output_clock.h"

#include <algorithm>
#include <limits>

namespace platform {

int OutputClock::fill(const backend::AudioSource& source, int16_t* samples, int frames) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (!started) {
        started = true;
        start = windowStart = now;
        given = 0;
        steadyLead.reset();
        windowLead = std::numeric_limits<int64_t>::max();
    }
    const int64_t due = duration_cast<microseconds>(now - start).count() * rate / 1'000'000;
    // How far what the device was given is ahead of the clock: steady while the device keeps up,
    // at what it holds; less by what it played as silence where it ran dry, which is skipped,
    // through the samples the device is to get, where it is more than a buffer.
    const int64_t lead = given - due;
    for (int64_t late = steadyLead && lead < *steadyLead - frames ? *steadyLead - lead : 0;
         late > 0 && source;) {
        const int asked = int(std::min<int64_t>(late, frames));
        const int skipped = source(samples, asked);
        given += asked;
        late -= asked;
        if (skipped < asked)
            break;
    }
    // The steady lead is the least of a half second's, as a device may ask for several buffers at
    // once; it only rises, as where a server holds more after the device ran dry.
    windowLead = std::min(windowLead, given - due);
    if (now - windowStart >= milliseconds(500)) {
        steadyLead = std::max(steadyLead.value_or(windowLead), windowLead);
        windowLead = std::numeric_limits<int64_t>::max();
        windowStart = now;
    }
    given += frames;
    return source ? source(samples, frames) : 0;
}

} // namespace platform
