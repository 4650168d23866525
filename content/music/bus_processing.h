// Reverb, echoes and ducking over whole stereo buses.
#pragma once

#include "content/music/voices.h"

#include <vector>

// A room of parallel combs and serial all-passes per side; returns only the wet signal.
Stereo reverb(const Stereo& dry, double size, double damping);

// Echoes that bounce from side to side, `seconds` apart, each `feedback` times the last.
Stereo pingPong(const Stereo& dry, double seconds, double feedback);

// Ducks the bus under each kick: down by `depth` at the hit, back within about 0.2 s.
void duck(Stereo& bus, const std::vector<double>& kicks, double depth);
