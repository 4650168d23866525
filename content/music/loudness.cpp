/*
 * Loudness and peaks come from libebur128, fed the whole signal. limit is a look-ahead peak
 * limiter, and bringToLoudness alternates amplifying by the measured shortfall with limiting.
 * Failures inside libebur128 surface as std::bad_alloc.
 */
#include "content/music/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <new>

namespace {

// ebur128_destroy takes the pointer's address, so the deleter passes it a local copy.
struct Destroy {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, Destroy>;

// libebur128 after the whole of `audio`, in `mode`.
Meter measured(const Stereo& audio, int mode) {
    Meter meter(ebur128_init(2, sampleRate, mode));
    if (meter == nullptr)
        throw std::bad_alloc();
    // A second at a time, interleaved as it takes frames.
    std::vector<float> frames;
    // Feeding one second at a time keeps the interleaved buffer at 2·sampleRate floats, however
    // long the audio is.
    for (size_t from = 0; from < audio.left.size(); from += sampleRate) {
        const size_t to = std::min(from + sampleRate, audio.left.size());
        frames.clear();
        for (size_t i = from; i < to; ++i)
            frames.insert(frames.end(), {audio.left[i], audio.right[i]});
        if (ebur128_add_frames_float(meter.get(), frames.data(), to - from) != EBUR128_SUCCESS)
            throw std::bad_alloc(); // its one failure
    }
    return meter;
}

void amplify(Stereo& audio, double gain) {
    for (size_t i = 0; i < audio.left.size(); ++i) {
        audio.left[i] = float(audio.left[i] * gain);
        audio.right[i] = float(audio.right[i] * gain);
    }
}

} // namespace

double integratedLoudness(const Stereo& audio) {
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(measured(audio, EBUR128_MODE_I).get(), &lufs);
    return lufs;
}

double samplePeak(const Stereo& audio) {
    const Meter meter = measured(audio, EBUR128_MODE_SAMPLE_PEAK);
    double left = 0;
    double right = 0;
    ebur128_sample_peak(meter.get(), 0, &left);
    ebur128_sample_peak(meter.get(), 1, &right);
    return std::max(left, right);
}

void limit(Stereo& audio, double ceiling) {
    const size_t frames = audio.left.size();
    const size_t ahead = sampleRate * 5 / 1000;
    // The gain each frame needs on its own, then the lowest of the next `ahead` frames.
    std::vector<double> needed(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double peak = std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i]));
        needed[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    std::vector<double> lowest(frames);
    std::deque<size_t> window;
    // This is a sliding minimum, taken backwards. The deque holds indices whose needed values rise
    // from front to back, so the front is the lowest within `ahead` frames from i. Each index
    // enters and leaves the deque once.
    for (size_t i = frames; i-- > 0;) {
        while (!window.empty() && needed[window.back()] >= needed[i])
            window.pop_back();
        window.push_back(i);
        while (window.front() > i + ahead)
            window.pop_front();
        lowest[i] = needed[window.front()];
    }
    const double attack = std::exp(-1.0 / (0.0015 * sampleRate));
    const double release = std::exp(-1.0 / (0.08 * sampleRate));
    double gain = 1;
    for (size_t i = 0; i < frames; ++i) {
        const double target = lowest[i];
        gain =
            target < gain ? target + (gain - target) * attack : target + (gain - target) * release;
        // The smoothed gain can lag a sudden peak, so the frame's own need is taken as well; this
        // keeps every sample at or under the ceiling. With 5 ms of look-ahead and a 1.5 ms attack,
        // the gain is about 96% of the way down when the peak arrives.
        const double applied = std::min(gain, needed[i]);
        audio.left[i] = float(audio.left[i] * applied);
        audio.right[i] = float(audio.right[i] * applied);
    }
}

void bringToLoudness(Stereo& audio, double lufs, double ceiling) {
    // Limiting lowers the loudness a little, so measure again and make it up.
    for (int pass = 0; pass < 3; ++pass) {
        const double now = integratedLoudness(audio);
        if (!std::isfinite(now))
            return;
        // Going from −20 LUFS to a −14 target needs a gain of 10^(6/20) ≈ 2.0. Three passes let
        // the loss from limiting be made up.
        amplify(audio, std::pow(10.0, (lufs - now) / 20));
        limit(audio, ceiling);
    }
}
