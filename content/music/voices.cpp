/*
 * Synthesises each instrument's sound frame by frame into a stereo buffer. Every add function
 * builds a lambda that returns one left and right pair per frame, and render adds those pairs into
 * the buffer from the start time. Sounds come from seeded noise, an anti-aliased saw and a
 * state-variable filter whose low, band and high outputs are read after each step, all shaped by
 * envelope. Fixed seeds make every hit of an instrument identical across calls and runs. silence
 * makes the zeroed buffers these functions add into, and mixInto sums buffers.
 */
#include "content/music/voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// The same noise on every run: a fixed linear congruential sequence per call site.
struct Noise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0 to 16777215, divided by 2^23 give 0 to just under 2, so the result
        // lies in [-1, 1).
        return float(state >> 8) / float(1 << 23) - 1.0f;
    }
};

// Zavalishin's state-variable filter; the three outputs of one step.
struct Filter {
    // The two integrator states carried between steps; low, band and high hold only the last
    // step's outputs, for the caller to read after each call.
    double ic1 = 0, ic2 = 0;
    double low = 0, band = 0, high = 0;
    void step(double input, double hertz, double resonance) {
        // The cutoff is capped at 0.45 of the sample rate, 19845 Hz, which keeps the tangent's
        // argument below pi/2, where it would grow without bound.
        const double g = std::tan(pi * std::min(hertz, 0.45 * sampleRate) / sampleRate);
        // k is the damping: resonance 0.7 gives 1.43, while resonance 2.5 gives 0.4 and a
        // narrower, sharper peak.
        const double k = 1.0 / resonance;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + g * a1 * v3;
        const double v2 = ic2 + g * v1;
        // Each integrator state takes the trapezoidal update: twice the new output minus the old
        // state.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        low = v2;
        band = v1;
        high = input - k * v1 - v2;
    }
};

// Softens the saw's jump so that it does not alias.
double polyBlep(double phase, double step) {
    // Just after the wrap, the naive ramp and this correction are both near -1, so the saw starts
    // near 0. Just before the wrap, both are near +1. The drop is spread over the samples on
    // either side of the wrap.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1;
    }
    // This is (t + 1) squared: 0 one step before the wrap and 1 at the wrap.
    if (phase > 1 - step) {
        const double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

struct Saw {
    double phase = 0;
    double next(double hertz) {
        // This is the fraction of a cycle per frame; 440 Hz gives about 0.00998. phase stays in
        // [0, 1).
        const double step = hertz / sampleRate;
        const double value = 2 * phase - 1 - polyBlep(phase, step);
        phase += step;
        phase -= std::floor(phase);
        return value;
    }
};

double hertzOf(double note) {
    // Equal temperament from note 69 at 440 Hz: 57 gives 220 Hz and 81 gives 880 Hz; fractional
    // notes detune.
    return 440.0 * std::pow(2.0, (note - 69) / 12);
}

// Attack, then decay towards the sustain level; after `length` it falls away with `release`.
double envelope(double t, double length, double attack, double decay, double sustain,
                double release) {
    // Linear from 0 to 1 over attack, then exponential towards sustain with time constant decay.
    const auto held = [&](double u) {
        if (u < attack)
            return u / attack;
        return sustain + (1 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < length)
        return held(t);
    // Starts from the level held at length, so the release continues without a jump.
    return held(length) * std::exp(-(t - length) / release);
}

size_t frameOf(double seconds) {
    // Negative times clamp to frame 0; one second rounds to 44100 frames.
    return size_t(std::lround(std::max(seconds, 0.0) * sampleRate));
}

// Calls `sample(t)` for every frame from `at` for `seconds`, adding its left and right values.
// The last 5 ms fade out, so that a sound cut short does not click.
template <typename Sample> void render(Stereo& out, double at, double seconds, Sample sample) {
    const size_t first = frameOf(at);
    const size_t end = first + frameOf(seconds);
    // Sounds that run past the buffer's end are cut at its last frame.
    const size_t last = std::min(out.left.size(), end);
    const double fade = 0.005 * sampleRate;
    for (size_t frame = first; frame < last; ++frame) {
        // The lambda keeps its own phase and filter state, so it must be called exactly once per
        // frame, in order.
        const auto [l, r] = sample(double(frame - first) / sampleRate);
        // fade is 220.5 frames, so the last frame plays at about 1/220 of full level, and frames
        // more than 5 ms before end play at full level.
        const double gain = std::min(1.0, double(end - frame) / fade);
        // Added, not written, so overlapping sounds sum.
        out.left[frame] += float(l * gain);
        out.right[frame] += float(r * gain);
    }
}

struct Pair {
    double l, r;
};

} // namespace

Stereo silence(double seconds) {
    const size_t frames = frameOf(seconds);
    // 132 seconds makes 5,821,200 frames per channel.
    return Stereo{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
}

void mixInto(Stereo& to, const Stereo& from, float gain) {
    // Stops at the shorter buffer, measured by left length; later frames are left untouched.
    for (size_t i = 0; i < to.left.size() && i < from.left.size(); ++i) {
        to.left[i] += gain * from.left[i];
        to.right[i] += gain * from.right[i];
    }
}

void addKick(Stereo& out, double at, float gain) {
    double phase = 0;
    Noise noise{17};
    render(out, at, 1.0, [&](double t) {
        // Phase counts in cycles. The pitch sweeps from 166 Hz at the hit down to 46 Hz with a 35
        // ms time constant.
        phase += (46 + 120 * std::exp(-t / 0.035)) / sampleRate;
        const double body = std::sin(2 * pi * phase) * std::exp(-t / 0.32);
        const double click = noise.next() * std::exp(-t / 0.002) * 0.5;
        // tanh bounds the sum, so the output stays below gain in size.
        const double v = gain * std::tanh(1.6 * (body + click));
        return Pair{v, v};
    });
}

void addSnare(Stereo& out, double at, float gain) {
    Noise noise{29};
    Filter filter;
    double phase = 0;
    render(out, at, 0.45, [&](double t) {
        filter.step(noise.next(), 5200, 0.7);
        // The tone falls from 245 Hz to 185 Hz within about 10 ms.
        phase += (185 + 60 * std::exp(-t / 0.01)) / sampleRate;
        const double tone = std::sin(2 * pi * phase) * std::exp(-t / 0.06);
        const double rattle = (filter.band * 1.4 + filter.high * 0.5) * std::exp(-t / 0.14);
        const double v = gain * (0.6 * tone + rattle);
        return Pair{v * 0.95, v};
    });
}

void addClap(Stereo& out, double at, float gain) {
    Noise noise{41};
    Filter filter;
    render(out, at, 0.4, [&](double t) {
        filter.step(noise.next(), 1400, 1.2);
        double shape = std::exp(-t / 0.11);
        // Three 4 ms spikes, 11 ms apart, are laid over a 110 ms tail by taking the maximum.
        for (double burst : {0.0, 0.011, 0.022})
            if (t >= burst && t < burst + 0.011)
                shape = std::max(shape, std::exp(-(t - burst) / 0.004));
        const double v = gain * 2.2 * filter.band * shape;
        return Pair{v, v * 0.9};
    });
}

void addHat(Stereo& out, double at, float gain, bool open) {
    Noise noise{open ? 53u : 67u};
    Filter filter;
    const double decay = open ? 0.16 : 0.035;
    // Six decay constants, 0.96 s open or 0.21 s closed, end the sound where exp(-6) is about
    // 0.0025.
    render(out, at, decay * 6, [&](double t) {
        filter.step(noise.next(), 7500, 0.9);
        const double v = gain * filter.high * std::exp(-t / decay);
        return Pair{v * 0.8, v};
    });
}

void addCrash(Stereo& out, double at, float gain) {
    // Separate noise for each channel gives width; four saws at fixed partials add a ring to both
    // channels.
    Noise left{71};
    Noise right{73};
    Filter fl, fr;
    Saw metal[4];
    render(out, at, 4.0, [&](double t) {
        double ring = 0;
        const double partials[4] = {3150, 4270, 5980, 7410};
        for (int i = 0; i < 4; ++i)
            ring += metal[i].next(partials[i]);
        fl.step(left.next() + 0.15 * ring, 4800, 0.6);
        fr.step(right.next() + 0.15 * ring, 4800, 0.6);
        const double shape = gain * (0.6 * std::exp(-t / 0.9) + 0.4 * std::exp(-t / 0.08));
        return Pair{fl.high * shape, fr.high * shape};
    });
}

void addRiser(Stereo& out, double from, double to, float gain) {
    Noise left{83};
    Noise right{89};
    Filter fl, fr;
    const double length = to - from;
    render(out, from, length, [&](double t) {
        const double x = t / length;
        // The band climbs from 300 Hz to 9000 Hz; the right channel runs 5% higher.
        const double hertz = 300 * std::pow(30.0, x);
        fl.step(left.next(), hertz, 2.5);
        fr.step(right.next(), hertz * 1.05, 2.5);
        // The swell is quadratic: a quarter of gain halfway through, full gain at to.
        const double shape = gain * x * x;
        return Pair{fl.band * shape, fr.band * shape};
    });
}

void addBass(Stereo& out, double at, double length, int note, float gain) {
    Saw saw;
    Filter filter;
    double sub = 0;
    const double hertz = hertzOf(note);
    // The extra 0.2 s leaves room for the 0.03 s release to die away.
    render(out, at, length + 0.2, [&](double t) {
        const double amp = envelope(t, length, 0.004, 0.15, 0.7, 0.03);
        sub += hertz / sampleRate;
        // The cutoff starts at 1580 Hz and closes to 180 Hz with a 70 ms time constant, under a
        // sine sub at the note's own pitch.
        const double cutoff = 180 + 1400 * std::exp(-t / 0.07);
        filter.step(saw.next(hertz), cutoff, 1.4);
        const double v = gain * amp * (0.8 * filter.low + 0.6 * std::sin(2 * pi * sub));
        return Pair{v, v};
    });
}

void addChord(Stereo& out, double at, double length, const std::vector<int>& notes, float gain,
              double brightness, double attack, double release) {
    // Three saws per note, about a tenth of a semitone flat, in tune and sharp, panned left,
    // centre and right.
    constexpr double detune[3] = {-0.11, 0.0, 0.12};
    constexpr double pan[3] = {0.15, 0.5, 0.85};
    for (size_t n = 0; n < notes.size(); ++n) {
        Saw saws[3];
        for (int i = 0; i < 3; ++i)
            saws[i].phase = 0.31 * double(i) + 0.17 * double(n);
        Filter fl, fr;
        const double base = double(notes[n]);
        // Each note is rendered in its own pass, with a tail of six release constants.
        render(out, at, length + release * 6, [&](double t) {
            const double amp = envelope(t, length, attack, 0.4, 0.75, release);
            double l = 0, r = 0;
            for (int i = 0; i < 3; ++i) {
                const double v = saws[i].next(hertzOf(base + detune[i]));
                l += v * (1 - pan[i]);
                r += v * pan[i];
            }
            const double cutoff =
                500 + brightness * 5000 * (0.35 + 0.65 * std::exp(-t / (0.05 + 0.4 * attack)));
            fl.step(l, cutoff, 0.9);
            fr.step(r, cutoff, 0.9);
            // Gain is split across the notes: each note of a four-note chord gets a quarter.
            const double g = gain * amp / double(notes.size());
            return Pair{fl.low * g, fr.low * g};
        });
    }
}

void addLead(Stereo& out, double at, double length, int note, float gain) {
    Saw a, b{0.5}, c;
    Filter filter;
    const double base = hertzOf(note);
    double vibratoPhase = 0;
    render(out, at, length + 0.5, [&](double t) {
        vibratoPhase += 5.5 / sampleRate;
        // No vibrato for the first 0.18 s; it then ramps to 0.12 semitones by 0.48 s.
        const double depth = 0.12 * std::clamp((t - 0.18) / 0.3, 0.0, 1.0);
        const double hertz = base * std::pow(2.0, depth * std::sin(2 * pi * vibratoPhase) / 12);
        // A pulse from two saws half a cycle apart, and one a hair sharp for width.
        const double pulse = a.next(hertz) - b.next(hertz);
        const double v = pulse * 0.6 + 0.5 * c.next(hertz * 1.004);
        // The cutoff falls from 5000 Hz towards 1500 Hz with a 0.25 s time constant; the output is
        // mono.
        filter.step(v, 1500 + 3500 * std::exp(-t / 0.25), 1.1);
        const double amp = gain * envelope(t, length, 0.006, 0.3, 0.65, 0.09);
        return Pair{filter.low * amp, filter.low * amp};
    });
}
