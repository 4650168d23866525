#include "content/music/loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting at our rate: a shelf that models the head, then a high-pass.
std::vector<double> weighted(const std::vector<float>& channel) {
    const double rate = sampleRate;
    double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(std::numbers::pi * 38.13547087602444 / rate);
    const double qh = 0.5003270373238773;
    a0 = 1 + k / qh + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / qh + k * k) / a0};
    std::vector<double> out(channel.size());
    for (size_t i = 0; i < channel.size(); ++i)
        out[i] = highPass.step(shelf.step(channel[i]));
    return out;
}

double lufs(double power) {
    return -0.691 + 10 * std::log10(std::max(power, 1e-12));
}

} // namespace

double integratedLoudness(const Stereo& audio) {
    const std::vector<double> left = weighted(audio.left);
    const std::vector<double> right = weighted(audio.right);
    const size_t block = sampleRate * 4 / 10;
    const size_t hop = block / 4;
    std::vector<double> powers;
    for (size_t start = 0; start + block <= left.size(); start += hop) {
        double sum = 0;
        for (size_t i = start; i < start + block; ++i)
            sum += left[i] * left[i] + right[i] * right[i];
        powers.push_back(sum / double(block));
    }
    const auto gatedMean = [&](double threshold) {
        double sum = 0;
        size_t count = 0;
        for (double power : powers)
            if (lufs(power) > threshold) {
                sum += power;
                ++count;
            }
        return count == 0 ? 0.0 : sum / double(count);
    };
    const double absolute = gatedMean(-70);
    return lufs(gatedMean(lufs(absolute) - 10));
}

double samplePeak(const Stereo& audio) {
    double peak = 0;
    for (size_t i = 0; i < audio.left.size(); ++i)
        peak =
            std::max({peak, double(std::fabs(audio.left[i])), double(std::fabs(audio.right[i]))});
    return peak;
}

void amplify(Stereo& audio, double gain) {
    for (size_t i = 0; i < audio.left.size(); ++i) {
        audio.left[i] = float(audio.left[i] * gain);
        audio.right[i] = float(audio.right[i] * gain);
    }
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
        const double applied = std::min(gain, needed[i]);
        audio.left[i] = float(audio.left[i] * applied);
        audio.right[i] = float(audio.right[i] * applied);
    }
}
