/*
 * Measures how far a tone stands above the rest of its spectrum, window by window. Each block of
 * one channel is weighted by a Blackman-Harris window and turned into a spectrum by an in-place
 * radix-2 FFT. The power of the peak bin is then compared with the strongest bin outside a guard
 * band around it, and the weakest window sets the result.
 */
#include "tests/support/tone_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace {

// In place, radix 2; the size is a power of two.
void fourierTransform(std::vector<std::complex<double>>& values) {
    const size_t size = values.size();
    // The first pass puts the values in bit-reversed index order: j is kept as i with its bits
    // reversed, advanced by a carry that runs from the top bit down. Swapping only when i < j
    // swaps each pair once. For size 8, i = 1 pairs with 4 and i = 3 with 6.
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Butterflies of length 2, 4, 8 and so on each join two half-length transforms, the odd half
    // turned by powers of e^(-2πi/length).
    for (size_t length = 2; length <= size; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / double(length));
        for (size_t start = 0; start < size; start += length) {
            std::complex<double> turn = 1;
            for (size_t k = 0; k < length / 2; ++k, turn *= step) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
            }
        }
    }
}

// Four-term Blackman-Harris: side lobes 92 dB down, under anything measured here.
double windowAt(size_t i, size_t size) {
    const double x = 2 * std::numbers::pi * double(i) / double(size);
    return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
}

} // namespace

double toneAboveRestDecibels(const std::vector<int16_t>& samples, int channels, int channel,
                             size_t from, size_t to, size_t windowFrames, size_t toneBins) {
    double smallest = std::numeric_limits<double>::infinity();
    std::vector<std::complex<double>> values(windowFrames);
    // Only the lower half of the bins is kept, since real input gives a mirrored upper half.
    std::vector<double> power(windowFrames / 2);
    for (size_t start = from; start + windowFrames <= to; start += windowFrames) {
        for (size_t i = 0; i < windowFrames; ++i)
            values[i] = samples[(start + i) * size_t(channels) + size_t(channel)] *
                        windowAt(i, windowFrames);
        fourierTransform(values);
        for (size_t bin = 0; bin < power.size(); ++bin)
            power[bin] = std::norm(values[bin]);
        const size_t tone = size_t(std::max_element(power.begin(), power.end()) - power.begin());
        double rest = 0;
        for (size_t bin = 0; bin < power.size(); ++bin)
            if (bin + toneBins < tone || bin > tone + toneBins)
                rest = std::max(rest, power[bin]);
        // When no whole window fits in [from, to), the result stays infinity.
        smallest = std::min(smallest, 10 * std::log10(power[tone] / rest));
    }
    return smallest;
}
