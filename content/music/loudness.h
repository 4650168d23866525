// Loudness as broadcasters measure it (ITU-R BS.1770, read by libebur128), and a peak limiter, so
// that the soundtrack plays as loud as other music without clipping.
#pragma once

#include "content/music/voices.h"

// Integrated loudness in LUFS; -infinity for silence, or anything under the absolute gate.
double integratedLoudness(const Stereo& audio);

// Largest absolute sample value of either channel.
double samplePeak(const Stereo& audio);

// Holds every sample at or under `ceiling`: the gain falls ahead of a peak within 5 ms and
// recovers over about 80 ms.
void limit(Stereo& audio, double ceiling);

// Amplifies and limits `audio` until it reads `lufs` with no sample over `ceiling`; silence stays
// as it is.
void bringToLoudness(Stereo& audio, double lufs, double ceiling);
