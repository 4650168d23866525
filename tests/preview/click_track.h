// A soundtrack of silence with a click on each of six of the schedule's thresholds, for the
// tests that hear whether the preview's music keeps with its picture.
#pragma once

#include <cstdint>
#include <filesystem>

constexpr int clickRate = 44100;
constexpr int clickThresholds[] = {1288, 3915, 6915, 9915, 10415, 14915};

// Writes 16 s of stereo silence with a 10 ms burst on each threshold, as libmpg123 decodes it:
// the encoder's and decoder's delay is taken off. False when it cannot.
bool writeClickTrack(const std::filesystem::path& file);

// Whether a sample belongs to a click rather than the silence.
inline bool isClick(int16_t sample) {
    return sample > 10000 || sample < -10000;
}

// The slot the schedule shows from a threshold on.
int slotPast(int thresholdMs);
