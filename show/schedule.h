// The show's schedule: every time at which the timeline may change what it shows or prints, and
// what it shows from the first frame past that time. The timeline itself stays a chain of clock
// tests; the tests hold it to this table millisecond by millisecond, and everything else that
// must keep time with the show (the soundtrack's tempo map, the capture's storyboard and
// progress) reads its times from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

// The picture that slides in.
inline constexpr int slideInSlot = 7;

enum class StepShows {
    Picture, // the slot, whole
    SlideIn, // slot 7 sliding in over the slot, or over nothing when the slot is -1
    Flip,    // the slot flipping over to toSlot, then nothing
};

struct ShowStep {
    int fromMs;
    // Where the chain's outer tests change window; the others are steps inside a scene.
    bool window;
    StepShows shows;
    int slot;
    int toSlot;
    // The trace label each frame of the step prints; empty where it prints none.
    const char* label;
};

namespace schedule_rows {

constexpr ShowStep window(int fromMs, int slot, const char* label) {
    return {fromMs, true, StepShows::Picture, slot, -1, label};
}
constexpr ShowStep step(int fromMs, int slot, const char* label) {
    return {fromMs, false, StepShows::Picture, slot, -1, label};
}
constexpr ShowStep slideIn(int fromMs, bool window, int backdrop, const char* label) {
    return {fromMs, window, StepShows::SlideIn, backdrop, -1, label};
}
constexpr ShowStep flip(int fromMs, int from, int to, const char* label) {
    return {fromMs, true, StepShows::Flip, from, to, label};
}

} // namespace schedule_rows

inline constexpr ShowStep showSchedule[] = {
    schedule_rows::window(0, 0, "default"),
    schedule_rows::window(1288, 1, "retten er satt"),
    schedule_rows::window(3915, 2, "scene1"),
    schedule_rows::step(6915, 3, "scene1"),
    schedule_rows::step(9915, 30, "scene1"),
    schedule_rows::step(10415, 31, "scene1"),
    schedule_rows::step(10915, 30, "scene1"),
    schedule_rows::step(11415, 31, "scene1"),
    schedule_rows::step(11915, 30, "scene1"),
    schedule_rows::step(12415, 31, "scene1"),
    schedule_rows::step(14915, 6, "scene1"),
    schedule_rows::flip(19570, 4, 5, "trans1"),
    schedule_rows::slideIn(23396, true, 6, "scene2"),
    schedule_rows::step(27396, 8, "scene2"),
    schedule_rows::step(31000, 9, "scene2"),
    schedule_rows::step(36000, 10, "scene2"),
    schedule_rows::flip(39085, 5, 4, "trans2"),
    schedule_rows::window(42943, 11, "scene3"),
    schedule_rows::step(45000, 12, "scene3"),
    schedule_rows::step(48000, 13, "scene3"),
    schedule_rows::step(50000, 14, "scene3"),
    schedule_rows::step(53000, 31, "scene3"),
    schedule_rows::step(53400, 30, "scene3"),
    schedule_rows::step(53800, 31, "scene3"),
    schedule_rows::step(54200, 30, "scene3"),
    schedule_rows::step(54600, 31, "scene3"),
    schedule_rows::step(55000, 30, "scene3"),
    schedule_rows::step(55500, 31, "scene3"),
    schedule_rows::step(56000, 15, "scene3"),
    schedule_rows::flip(58593, 4, 5, "trans3"),
    schedule_rows::slideIn(62460, true, 15, "scene4"),
    schedule_rows::step(67000, 8, "scene4"),
    schedule_rows::step(70000, 9, "scene4"),
    schedule_rows::step(74000, 10, "scene4"),
    schedule_rows::flip(78129, 5, 4, "trans4"),
    schedule_rows::window(81970, 33, "scene5"),
    schedule_rows::slideIn(85000, false, -1, "scene5"),
    schedule_rows::step(89000, 34, "scene5"),
    schedule_rows::step(92000, 31, "scene5"),
    schedule_rows::step(92500, 30, "scene5"),
    schedule_rows::step(93000, 31, "scene5"),
    schedule_rows::step(93500, 30, "scene5"),
    schedule_rows::step(94000, 30, "scene5"),
    schedule_rows::step(94500, 31, "scene5"),
    schedule_rows::step(95000, 32, "scene5"),
    schedule_rows::window(101966, 16, ""),
    schedule_rows::step(103500, 17, ""),
    schedule_rows::window(105871, 18, ""),
    schedule_rows::step(107400, 19, ""),
    schedule_rows::window(109831, 21, ""),
    schedule_rows::step(111350, 22, ""),
    schedule_rows::window(113681, 23, "ja4"),
    schedule_rows::step(115000, 24, "ja4"),
    schedule_rows::window(117593, 25, "ja5"),
    schedule_rows::step(119000, 26, "ja5"),
    schedule_rows::window(121495, 27, "ja6"),
    schedule_rows::step(123000, 28, "ja6"),
    schedule_rows::window(126863, 20, "nei"),
    schedule_rows::window(129296, 29, "hevet"),
};

// Past this the show draws nothing and posts its quit message, on its first frame after it.
inline constexpr int showEndMs = 132000;

// The step the timeline draws at a show time, by its index: the last one begun strictly before
// that time, or the first.
constexpr size_t stepIndexAt(int64_t ms) {
    const auto later =
        std::upper_bound(std::begin(showSchedule), std::end(showSchedule), ms - 1,
                         [](int64_t time, const ShowStep& step) { return time < step.fromMs; });
    return later == std::begin(showSchedule) ? 0 : size_t(later - std::begin(showSchedule)) - 1;
}

// Whether the slot flips over, or is flipped to: the show draws such a picture square.
constexpr bool slotFlips(int slot) {
    return std::any_of(std::begin(showSchedule), std::end(showSchedule), [&](const ShowStep& step) {
        return step.shows == StepShows::Flip && (step.slot == slot || step.toSlot == slot);
    });
}

// Where the step at an index of the schedule ends: where the next begins, or at the show's end.
constexpr int stepEndMs(size_t index) {
    return index + 1 < std::size(showSchedule) ? showSchedule[index + 1].fromMs : showEndMs;
}

// The times where the chain's outer tests change window, after the show's start.
inline constexpr auto windowThresholds = [] {
    constexpr size_t count = std::count_if(std::begin(showSchedule), std::end(showSchedule),
                                           [](const ShowStep& step) { return step.window; }) -
                             1;
    std::array<int, count> times{};
    size_t n = 0;
    for (const ShowStep& step : showSchedule)
        if (step.window && step.fromMs > 0)
            times[n++] = step.fromMs;
    return times;
}();
