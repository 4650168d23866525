/*
 * Turns the show's schedule into files for working on its music. showCues makes one Cue per
 * schedule step, and writeCues makes the folder and passes that list to labelTrack, midiFile and
 * clickTrack. It writes their bytes in that order and stops at the first failure. midiFile places
 * each cue with tickAt, which walks the same tempo segments that midiFile writes as tempo events.
 */
#include "preview/cues.h"

#include "content/music/tempo_map.h"
#include "show/schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Flip steps name both slots, as "flip 4 to 5". Picture steps, and any kind the switch does not
// return for, become "slot N".
std::string shown(const ShowStep& step) {
    switch (step.shows) {
    case StepShows::Flip:
        return "flip " + std::to_string(step.slot) + " to " + std::to_string(step.toSlot);
    case StepShows::SlideIn:
        return "slide-in";
    case StepShows::Picture:
        break;
    }
    return "slot " + std::to_string(step.slot);
}

// The bytes of a file, as they are written in one go.
using Bytes = std::vector<uint8_t>;

// Appends the low size bytes of value, highest first: size 3 with 500000 (0x07A120) gives 07 A1
// 20.
void bigEndian(Bytes& bytes, uint32_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

void littleEndian(Bytes& bytes, uint32_t value, int size) {
    for (int shift = 0; shift < 8 * size; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

// A MIDI delta time: seven bits a byte, the first the highest, each but the last marked.
void variableLength(Bytes& bytes, uint32_t value) {
    // Builds the groups from the low end, then writes them reversed. 200 gives 0x48, then 0x81 for
    // the 1 left, and is written as 81 48, so only the final byte lacks the 0x80 mark.
    Bytes reversed{uint8_t(value & 0x7f)};
    while ((value >>= 7) != 0)
        reversed.push_back(uint8_t(0x80 | (value & 0x7f)));
    bytes.insert(bytes.end(), reversed.rbegin(), reversed.rend());
}

struct TickedEvent {
    int64_t tick;
    Bytes meta; // type, then data
};

// The tick of a time on the tempo map, whose segments start on whole beats.
int64_t tickAt(int ms) {
    double beats = 0;
    const auto& segments = tempoSegments();
    for (const TempoSegment& segment : segments) {
        const double period = double(segment.endMs - segment.startMs) / segment.beats;
        // A time inside this segment, or any time after the last one, goes at this segment's
        // tempo. For example, 750 ms in a 0 to 2000 ms segment of 4 beats is 1.5 beats, which is
        // 1440 ticks at 960 per beat.
        if (ms < segment.endMs || &segment == &segments.back())
            return std::llround((beats + (ms - segment.startMs) / period) * ticksPerBeat);
        beats += segment.beats;
    }
    return 0;
}

Bytes midiFile(const std::vector<Cue>& cues) {
    std::vector<TickedEvent> events;
    double beats = 0;
    for (const TempoSegment& segment : tempoSegments()) {
        // 2000 ms over 4 beats is 500 ms a beat, written as 500000 microseconds.
        const auto microsecondsPerBeat =
            uint32_t(std::lround(1000.0 * (segment.endMs - segment.startMs) / segment.beats));
        Bytes tempo{0x51, 3};
        bigEndian(tempo, microsecondsPerBeat, 3);
        // Each tempo change sits at the tick where its segment begins.
        events.push_back({std::llround(beats * ticksPerBeat), tempo});
        beats += segment.beats;
    }
    for (const Cue& cue : cues) {
        Bytes marker{0x06};
        variableLength(marker, uint32_t(cue.name.size()));
        marker.insert(marker.end(), cue.name.begin(), cue.name.end());
        events.push_back({tickAt(cue.startMs), marker});
    }
    // Tempo before marker where they share a tick, as a reader takes them in order.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickedEvent& a, const TickedEvent& b) { return a.tick < b.tick; });
    // Added after sorting, so that end of track stays the last event.
    events.push_back({tickAt(showEndMs), {0x2f, 0}});

    Bytes track;
    int64_t last = 0;
    for (const TickedEvent& event : events) {
        // Delta times, each measured from the previous event's tick.
        variableLength(track, uint32_t(event.tick - last));
        last = event.tick;
        track.push_back(0xff);
        track.insert(track.end(), event.meta.begin(), event.meta.end());
    }
    Bytes file{'M', 'T', 'h', 'd'};
    bigEndian(file, 6, 4);
    bigEndian(file, 0, 2); // one track
    bigEndian(file, 1, 2);
    bigEndian(file, ticksPerBeat, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    bigEndian(file, uint32_t(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// Mono 16-bit sound: a short tone at each cue, louder where the window changes.
Bytes clickTrack(const std::vector<Cue>& cues) {
    constexpr int rate = 44100;
    std::vector<int16_t> samples(size_t(showEndMs) * rate / 1000, 0);
    for (const Cue& cue : cues) {
        const size_t start = size_t(cue.startMs) * rate / 1000;
        const double loudness = cue.window ? 0.9 : 0.5;
        // rate / 50 is 882 samples, or 20 ms, cut short at the show's end; the e^-250t decay
        // brings the tone to about 0.7% by then. Window cues sound at 2000 Hz and others at 1500
        // Hz, and a later cue overwrites an overlapping earlier one.
        for (size_t i = 0; i < rate / 50 && start + i < samples.size(); ++i) {
            const double t = double(i) / rate;
            samples[start + i] =
                int16_t(32767 * loudness * std::exp(-t * 250) *
                        std::sin(2 * std::numbers::pi * (cue.window ? 2000 : 1500) * t));
        }
    }
    const auto dataBytes = uint32_t(samples.size() * 2);
    Bytes file{'R', 'I', 'F', 'F'};
    littleEndian(file, 36 + dataBytes, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    littleEndian(file, 16, 4);
    littleEndian(file, 1, 2); // PCM
    littleEndian(file, 1, 2); // mono
    littleEndian(file, rate, 4);
    // Bytes per second and per frame: 88200 and 2 for 16-bit mono.
    littleEndian(file, rate * 2, 4);
    littleEndian(file, 2, 2);
    littleEndian(file, 16, 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    littleEndian(file, dataBytes, 4);
    for (const int16_t sample : samples)
        littleEndian(file, uint16_t(sample), 2);
    return file;
}

Bytes labelTrack(const std::vector<Cue>& cues) {
    std::string text;
    char times[64];
    for (const Cue& cue : cues) {
        // Tab-separated start, end and name, with times in seconds: 1500 ms becomes 1.500000.
        std::snprintf(times, sizeof times, "%.6f\t%.6f\t", cue.startMs / 1000.0,
                      cue.endMs / 1000.0);
        text += times + cue.name + "\n";
    }
    return Bytes(text.begin(), text.end());
}

// The stream's state after close reflects a failed open, write or flush alike.
bool write(const fs::path& file, const Bytes& bytes, std::string& error) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

std::vector<Cue> showCues() {
    std::vector<Cue> cues;
    for (size_t i = 0; i < std::size(showSchedule); ++i) {
        const ShowStep& step = showSchedule[i];
        const std::string label = step.label;
        cues.push_back({step.fromMs, stepEndMs(i),
                        label.empty() ? shown(step) : label + ", " + shown(step), step.window});
    }
    return cues;
}

bool writeCues(const fs::path& folder, std::string& error) {
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        error = "cannot make " + folder.string() + ": " + made.message();
        return false;
    }
    const std::vector<Cue> cues = showCues();
    // A file is written only when the ones before it were.
    return write(folder / "cues.txt", labelTrack(cues), error) &&
           write(folder / "cues.mid", midiFile(cues), error) &&
           write(folder / "cues.wav", clickTrack(cues), error);
}
