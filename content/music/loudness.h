// Loudness as broadcasters measure it (ITU-R BS.1770: K-weighting, 400 ms blocks, gating), and
// a peak limiter, so that the soundtrack plays as loud as other music without clipping.
#pragma once

#include "content/music/voices.h"

// Integrated loudness in LUFS; -70 or below for silence.
double integratedLoudness(const Stereo& audio);

// Largest absolute sample value of either channel.
double samplePeak(const Stereo& audio);

// Scales every sample by `gain`.
void amplify(Stereo& audio, double gain);

// Holds every sample at or under `ceiling`: the gain falls ahead of a peak within 5 ms and
// recovers over about 80 ms.
void limit(Stereo& audio, double ceiling);
