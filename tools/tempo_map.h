// Where the soundtrack's beats fall: a run of tempo segments, each a whole number of beats, whose
// ends are the show's window thresholds and the edges of its flickers.
#pragma once

#include <array>
#include <vector>

struct TempoSegment {
    int startMs;
    int endMs;
    int beats;
};

// The show's window thresholds, where the timeline changes what it shows.
constexpr std::array<int, 18> windowThresholds{1288,   3915,   19570,  23396,  39085,  42943,
                                               58593,  62460,  78129,  81970,  101966, 105871,
                                               109831, 113681, 117593, 121495, 126863, 129296};

// From the show's start to the end title, in order, each starting where the last one ended.
const std::vector<TempoSegment>& tempoSegments();

// The time of a beat, in seconds; beat 0 is the show's start, and fractions fall proportionally
// inside their segment. Beats past the last segment go on at its tempo.
double beatSeconds(double beat);
