// The soundtrack's arrangement on the tempo map, synthesised and mixed, before loudness.
#pragma once

#include "content/music/voices.h"

constexpr double songSeconds = 132.0;

// The beat of the end title's chord: the last window threshold.
constexpr int finalBeat = 263;

Stereo renderSong();
