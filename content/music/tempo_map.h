// Where the soundtrack's beats fall: a run of tempo segments, each a whole number of beats, whose
// ends are steps of the show's schedule: every window threshold, every slide-in and the edges of
// its flickers.
#pragma once

#include <vector>

struct TempoSegment {
    int startMs;
    int endMs;
    int beats;
};

// From the show's start to the end title, in order, each starting where the last one ended.
const std::vector<TempoSegment>& tempoSegments();

// The time of a beat, in seconds; beat 0 is the show's start, and fractions fall proportionally
// inside their segment. Beats past the last segment go on at its tempo.
double beatSeconds(double beat);
