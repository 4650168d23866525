// The show's schedule for a musician's tools: a label track for Audacity, a MIDI file with a marker
// at every step on the soundtrack's tempo map, and a click track, each from the schedule itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct Cue {
    int startMs;
    int endMs;
    // The window's label, and what the step shows: "scene1, slot 3", "trans1, flip 4 to 5".
    std::string name;
    // Where the chain changes window: a louder click.
    bool window;
};

// One cue for each step of the schedule, in order.
std::vector<Cue> showCues();

// The MIDI file's resolution.
inline constexpr int ticksPerBeat = 960;

// Writes cues.txt, cues.mid and cues.wav into folder, which is made where missing. False, with why
// in error, when a file cannot be written.
bool writeCues(const std::filesystem::path& folder, std::string& error);
