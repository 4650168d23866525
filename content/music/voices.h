// The soundtrack's instruments: each call synthesises one note or hit into a stereo buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int sampleRate = 44100;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

Stereo silence(double seconds);

// Adds `from` into `to`, scaled by `gain`.
void mixInto(Stereo& to, const Stereo& from, float gain);

// Pitches are MIDI note numbers; times are seconds; gains are linear.
void addKick(Stereo& out, double at, float gain);
void addSnare(Stereo& out, double at, float gain);
void addClap(Stereo& out, double at, float gain);
void addHat(Stereo& out, double at, float gain, bool open);
void addCrash(Stereo& out, double at, float gain);
// White noise through a band that climbs from `from` to `to`, swelling as it goes.
void addRiser(Stereo& out, double from, double to, float gain);
void addBass(Stereo& out, double at, double length, int note, float gain);
// A chord of detuned saws spread across the stereo field. `brightness` 0 is a dark pad, 1 an
// open stab; `attack` and `release` shape it in seconds.
void addChord(Stereo& out, double at, double length, const std::vector<int>& notes, float gain,
              double brightness, double attack, double release);
void addLead(Stereo& out, double at, double length, int note, float gain);
