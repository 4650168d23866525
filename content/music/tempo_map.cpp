#include "content/music/tempo_map.h"

#include "show/schedule.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// The flickers alternate slots 30 and 31.
constexpr bool flickers(const ShowStep& step) {
    return step.shows == StepShows::Picture && (step.slot == 30 || step.slot == 31);
}

constexpr bool segmentStartsAt(size_t index) {
    const ShowStep& step = showSchedule[index];
    return step.window || step.shows == StepShows::SlideIn ||
           (index > 0 && flickers(step) != flickers(showSchedule[index - 1]));
}

// Where the segments meet: every window threshold, every slide-in and both edges of each
// flicker, from the show's start to the end title.
constexpr auto segmentEdges = [] {
    constexpr size_t count = [] {
        size_t n = 0;
        for (size_t i = 0; i < std::size(showSchedule); ++i)
            n += segmentStartsAt(i) ? 1 : 0;
        return n;
    }();
    std::array<int, count> edges{};
    size_t n = 0;
    for (size_t i = 0; i < std::size(showSchedule); ++i)
        if (segmentStartsAt(i))
            edges[n++] = showSchedule[i].fromMs;
    return edges;
}();

// The beats from each edge to the next: near 122 a minute; the flickers' 500 ms steps take
// exactly 120.
constexpr int beatsFromEdge[] = {3, 5, 12, 10, 10, 8, 32, 8, 20, 6, 5,  8, 32,
                                 8, 6, 14, 6,  14, 8, 8,  8, 8,  8, 11, 5};
static_assert(std::size(beatsFromEdge) + 1 == segmentEdges.size(),
              "a number of beats for each segment of the schedule");

} // namespace

const std::vector<TempoSegment>& tempoSegments() {
    static const std::vector<TempoSegment> segments = [] {
        std::vector<TempoSegment> made;
        for (size_t i = 0; i < std::size(beatsFromEdge); ++i)
            made.push_back({segmentEdges[i], segmentEdges[i + 1], beatsFromEdge[i]});
        return made;
    }();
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
