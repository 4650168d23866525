// The frequency content of short windows of played audio, to tell a tone from what a rate
// converter folds around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// For each whole window of `windowFrames` frames of one channel of interleaved audio within
// [from, to): the strongest bin, the tone, against the strongest bin more than `toneBins` away
// from it, in decibels. The smallest of these over the windows.
double toneAboveRestDecibels(const std::vector<int16_t>& samples, int channels, int channel,
                             size_t from, size_t to, size_t windowFrames, size_t toneBins);
