#include "content/music/tempo_map.h"

const std::vector<TempoSegment>& tempoSegments() {
    // Near 122 beats a minute; the flickers' 500 ms steps take exactly 120.
    static const std::vector<TempoSegment> segments{
        {0, 1288, 3},        {1288, 3915, 5},     {3915, 9915, 12},    {9915, 14915, 10},
        {14915, 19570, 10},  {19570, 23396, 8},   {23396, 39085, 32},  {39085, 42943, 8},
        {42943, 53000, 20},  {53000, 56000, 6},   {56000, 58593, 5},   {58593, 62460, 8},
        {62460, 78129, 32},  {78129, 81970, 8},   {81970, 85000, 6},   {85000, 92000, 14},
        {92000, 95000, 6},   {95000, 101966, 14}, {101966, 105871, 8}, {105871, 109831, 8},
        {109831, 113681, 8}, {113681, 117593, 8}, {117593, 121495, 8}, {121495, 126863, 11},
        {126863, 129296, 5}};
    return segments;
}

double beatSeconds(double beat) {
    double first = 0;
    const auto& segments = tempoSegments();
    for (const TempoSegment& segment : segments) {
        const double period = double(segment.endMs - segment.startMs) / segment.beats;
        if (beat < first + segment.beats || &segment == &segments.back())
            return (segment.startMs + (beat - first) * period) / 1000.0;
        first += segment.beats;
    }
    return 0;
}
