#include "content/music/bus_processing.h"

#include <algorithm>
#include <cmath>

namespace {

// A feedback comb: its output is the input from line.size() samples earlier. A one-pole low-pass
// in `store` softens what is fed back; damping 0 passes it through untouched.
struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
    float step(float input, float feedback, float damping) {
        const float out = line[at];
        store = out * (1 - damping) + store * damping;
        line[at] = input + store * feedback;
        at = (at + 1) % line.size();
        return out;
    }
};

struct AllPass {
    std::vector<float> line;
    size_t at = 0;
    float step(float input) {
        const float delayed = line[at];
        const float out = delayed - input;
        line[at] = input + delayed * 0.5f;
        at = (at + 1) % line.size();
        return out;
    }
};

std::vector<float> room(const std::vector<float>& in, int spread, double size, double damping) {
    // Delay lengths in samples at 44.1 kHz, mutually prime so the echoes do not pile up.
    const int combLengths[6] = {1116, 1188, 1277, 1356, 1422, 1491};
    const int allPassLengths[3] = {556, 441, 341};
    std::vector<Comb> combs;
    for (int length : combLengths)
        combs.push_back(Comb{std::vector<float>(size_t(length + spread), 0.0f)});
    std::vector<AllPass> allPasses;
    for (int length : allPassLengths)
        allPasses.push_back(AllPass{std::vector<float>(size_t(length + spread), 0.0f)});
    std::vector<float> out(in.size());
    // Size 0 gives feedback 0.7 and size 1 gives 0.98, so for sizes from 0 to 1 the tail dies
    // away. The input is cut to 5% because the six combs add up.
    const float feedback = float(0.7 + 0.28 * size);
    for (size_t i = 0; i < in.size(); ++i) {
        float sum = 0;
        for (Comb& comb : combs)
            sum += comb.step(in[i] * 0.05f, feedback, float(damping));
        for (AllPass& allPass : allPasses)
            sum = allPass.step(sum);
        out[i] = sum;
    }
    return out;
}

} // namespace

Stereo reverb(const Stereo& dry, double size, double damping) {
    return Stereo{room(dry.left, 0, size, damping), room(dry.right, 23, size, damping)};
}

Stereo pingPong(const Stereo& dry, double seconds, double feedback) {
    const size_t delay = size_t(std::lround(seconds * sampleRate));
    Stereo wet{std::vector<float>(dry.left.size(), 0.0f),
               std::vector<float>(dry.left.size(), 0.0f)};
    for (size_t i = delay; i < dry.left.size(); ++i) {
        const float mono = 0.5f * (dry.left[i - delay] + dry.right[i - delay]);
        // Left takes the mono input plus right's echo, and right takes only left's. So the echoes
        // alternate: left at `delay`, right at twice that scaled by `feedback`, then left again at
        // three times it scaled by feedback².
        wet.left[i] = mono + float(feedback) * wet.right[i - delay];
        wet.right[i] = float(feedback) * wet.left[i - delay];
    }
    return wet;
}

void duck(Stereo& bus, const std::vector<double>& kicks, double depth) {
    std::vector<float> gain(bus.left.size(), 1.0f);
    for (double kick : kicks) {
        const size_t first = size_t(std::lround(kick * sampleRate));
        // Each kick lowers the next half second. At 0.2 s the dip is exp(−0.2/0.07) ≈ 6% of
        // `depth`, and where kicks overlap the lower gain wins.
        for (size_t i = first; i < std::min(gain.size(), first + sampleRate / 2); ++i) {
            const double t = double(i - first) / sampleRate;
            const double down = depth * std::exp(-t / 0.07);
            gain[i] = std::min(gain[i], float(1 - down));
        }
    }
    for (size_t i = 0; i < gain.size(); ++i) {
        bus.left[i] *= gain[i];
        bus.right[i] *= gain[i];
    }
}
