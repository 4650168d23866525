#include "content/music/song.h"

#include "content/music/bus_processing.h"
#include "content/music/tempo_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Chord {
    int bass;
    std::vector<int> voicing;
};

// A minor and its neighbours, voiced close around middle C so that changes move little.
const Chord Am{33, {57, 60, 64, 69}};
const Chord F{29, {57, 60, 65, 69}};
const Chord C{36, {55, 60, 64, 67}};
const Chord G{31, {55, 59, 62, 67}};
const Chord Dm{38, {57, 62, 65, 69}};
const Chord Em{40, {55, 59, 64, 67}};
const Chord E{40, {56, 59, 64, 68}};

const std::vector<Chord> verse{Am, F, C, G};
const std::vector<Chord> bridge{F, G, Em, Am};

struct Note {
    double beat;
    double length;
    int pitch;
};

// Four bars over the verse's chords, then the answer to them.
const std::vector<Note> call{{0, 0.5, 69},    {0.5, 0.5, 72}, {1, 1, 76},   {2, 0.5, 74},
                             {2.5, 0.5, 72},  {3, 1, 76},     {4, 1.5, 77}, {5.5, 0.5, 76},
                             {6, 1, 72},      {7, 1, 69},     {8, 1, 79},   {9, 0.5, 76},
                             {9.5, 0.5, 79},  {10, 1, 81},    {11, 1, 79},  {12, 1.5, 74},
                             {13.5, 0.5, 71}, {14, 1, 74},    {15, 1, 76}};
const std::vector<Note> answer{{0, 0.5, 72},    {0.5, 0.5, 76}, {1, 1.5, 81},    {2.5, 0.5, 79},
                               {3, 1, 76},      {4, 0.5, 77},   {4.5, 0.5, 81},  {5, 1.5, 84},
                               {6.5, 0.5, 81},  {7, 1, 77},     {8, 1, 76},      {9, 1, 79},
                               {10, 1, 84},     {11, 0.5, 83},  {11.5, 0.5, 79}, {12, 1.5, 83},
                               {13.5, 0.5, 81}, {14, 1, 79},    {15, 1, 74}};

double at(double beat) {
    return beatSeconds(beat);
}

struct Mix {
    Stereo drums = silence(songSeconds);
    Stereo bass = silence(songSeconds);
    Stereo chords = silence(songSeconds);
    Stereo lead = silence(songSeconds);
    Stereo effects = silence(songSeconds);
    std::vector<double> kicks;

    // One kick per beat, however many parts ask for it.
    void kick(double beat, float gain = 0.9f) {
        if (std::find(kicks.begin(), kicks.end(), at(beat)) != kicks.end())
            return;
        addKick(drums, at(beat), gain);
        kicks.push_back(at(beat));
    }

    // A window's first beat: the hit that tells the ear that something new begins.
    void downbeat(double beat, float crash = 0.3f) {
        kick(beat, 1.0f);
        addCrash(effects, at(beat), crash);
    }

    void fourOnTheFloor(int from, int to) {
        for (int beat = from; beat < to; ++beat)
            kick(beat);
    }

    void backbeat(int from, int to, int bar) {
        for (int beat = from; beat < to; ++beat)
            if ((beat - bar) % 2 == 1) {
                addClap(drums, at(beat), 0.3f);
                addSnare(drums, at(beat), 0.25f);
            }
    }

    void hats(int from, int to, bool sixteenths) {
        for (int beat = from; beat < to; ++beat) {
            addHat(drums, at(beat + 0.5), 0.11f, true);
            if (sixteenths) {
                addHat(drums, at(beat + 0.25), 0.07f, false);
                addHat(drums, at(beat + 0.75), 0.07f, false);
            }
        }
    }

    // Sixteenths that swell into the next window, and stop a sixteenth short of it: the gap
    // lets the window's first hit stand out.
    void roll(int from, int to) {
        const int steps = (to - from) * 4 - 1;
        for (int step = 0; step < steps; ++step) {
            const float swell = 0.08f + 0.3f * float(step) / float(steps);
            addSnare(drums, at(from + step / 4.0), swell);
        }
        addRiser(effects, at(from), at(to - 0.25), 0.5f);
    }

    // `progression` from `from` to `to`, one chord every `length` beats.
    const Chord& chordAt(const std::vector<Chord>& progression, int from, double beat, int length) {
        const int index = int((beat - from) / length) % int(progression.size());
        return progression[size_t(index)];
    }

    void rollingBass(const std::vector<Chord>& progression, int from, int to, int length) {
        for (int beat = from; beat < to; ++beat) {
            const Chord& chord = chordAt(progression, from, beat, length);
            const double sixteenth = at(beat + 0.25) - at(beat);
            addBass(bass, at(beat + 0.25), sixteenth * 0.8, chord.bass, 0.3f);
            addBass(bass, at(beat + 0.5), sixteenth * 0.9, chord.bass + 12, 0.42f);
            addBass(bass, at(beat + 0.75), sixteenth * 0.8, chord.bass, 0.32f);
        }
    }

    void pads(const std::vector<Chord>& progression, int from, int to, int length, float gain,
              double brightness) {
        for (int beat = from; beat < to; beat += length) {
            const Chord& chord = chordAt(progression, from, beat, length);
            const int end = std::min(beat + length, to);
            addChord(chords, at(beat), at(end) - at(beat), chord.voicing, gain, brightness, 0.08,
                     0.35);
        }
    }

    void stab(double beat, const Chord& chord, float gain) {
        std::vector<int> high;
        for (int note : chord.voicing)
            high.push_back(note + 12);
        addChord(chords, at(beat), 0.11, high, gain, 1.0, 0.002, 0.09);
    }

    // Sixteenths up and down the chord an octave above the pads: the sequencer's pulse.
    void arpeggio(const std::vector<Chord>& progression, int from, int to, float gain) {
        constexpr int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int step = 0; step < (to - from) * 4; ++step) {
            const double beat = from + step / 4.0;
            const Chord& chord = chordAt(progression, from, beat, 4);
            const int note = chord.voicing[size_t(order[step % 8])] + 12;
            addChord(chords, at(beat), 0.07, {note}, gain, 0.8, 0.002, 0.07);
        }
    }

    // The notes of `notes` played from `from`, those that start before `to`.
    void melody(const std::vector<Note>& notes, int from, int to, int transpose, float gain) {
        for (const Note& note : notes) {
            const double beat = from + note.beat;
            if (beat < to)
                addLead(lead, at(beat), at(beat + note.length) - at(beat) - 0.02,
                        note.pitch + transpose, gain);
        }
    }

    // The full groove of a scene.
    void groove(const std::vector<Chord>& progression, int from, int to, bool busy) {
        fourOnTheFloor(from, to);
        backbeat(from, to, from);
        hats(from, to, busy);
        rollingBass(progression, from, to, 4);
        pads(progression, from, to, 4, 0.3f, 0.35);
    }

    // Two pictures trade places: the beat drops out under a long chord, a fill brings it back.
    void transition(const Chord& first, const Chord& second, int from, int to) {
        downbeat(from, 0.4f);
        addBass(bass, at(from), at(from + 4) - at(from), first.bass, 0.5f);
        addChord(chords, at(from), at(from + 4) - at(from), first.voicing, 0.45f, 0.6, 0.01, 0.6);
        addChord(chords, at(from + 4), at(to) - at(from + 4), second.voicing, 0.4f, 0.4, 0.3, 0.5);
        for (int beat = from + 1; beat < to - 2; ++beat)
            addHat(drums, at(beat + 0.5), 0.06f, true);
        roll(to - 2, to);
    }

    // One chord per beat, each struck hard, while the two flicker pictures trade places.
    void flicker(const Chord& on, const Chord& off, int from, int to) {
        for (int beat = from; beat < to; ++beat) {
            kick(beat, 1.0f);
            stab(beat, (beat - from) % 2 ? off : on, 0.6f);
            addBass(bass, at(beat), (at(beat + 1) - at(beat)) * 0.5,
                    ((beat - from) % 2 ? off : on).bass, 0.5f);
            addHat(drums, at(beat + 0.5), 0.12f, true);
        }
    }
};

// A swell up to the first title's hit, a held chord and a fill into the first scene.
void opening(Mix& m) {
    addRiser(m.effects, 0, at(2.75), 0.35f);
    addChord(m.chords, 0, at(3), Am.voicing, 0.2f, 0.15, 0.8, 0.3);
    m.downbeat(3, 0.45f);
    addChord(m.chords, at(3), at(8) - at(3), Am.voicing, 0.4f, 0.5, 0.01, 0.4);
    addBass(m.bass, at(3), at(6) - at(3), Am.bass, 0.5f);
    m.kick(5, 0.6f);
    m.roll(6, 8);
}

// Scene 1: the groove, the flicker on the beat, a build into the first flip.
void grooveScene(Mix& m) {
    m.downbeat(8);
    m.groove(verse, 8, 20, false);
    m.downbeat(20);
    m.flicker(Am, E, 20, 25);
    m.groove({F}, 25, 30, true);
    m.downbeat(30, 0.25f);
    m.groove({G}, 30, 38, true);
    m.roll(36, 40);
}

// Scenes 2 and 4: the verse's groove under the melody, its call and then its answer.
void melodyScene(Mix& m, int from, int callTranspose, float callGain) {
    m.downbeat(from);
    m.groove(verse, from, from + 32, true);
    m.melody(call, from, from + 16, callTranspose, callGain);
    m.melody(answer, from + 16, from + 32, 0, 0.22f);
}

// Scene 3: the bridge under the sequencer's pulse, a flicker, a fill.
void bridgeScene(Mix& m) {
    m.downbeat(88);
    m.groove(bridge, 88, 108, true);
    m.arpeggio(bridge, 88, 108, 0.16f);
    m.downbeat(108);
    m.flicker(Am, Em, 108, 114);
    m.groove({F}, 114, 117, true);
    m.roll(117, 119);
}

// Scene 5: the slide-in over white gets the beat's absence, then the climax.
void climaxScene(Mix& m) {
    m.downbeat(167);
    m.groove(verse, 167, 173, true);
    m.downbeat(173, 0.4f);
    m.pads(verse, 173, 181, 4, 0.5f, 0.3);
    m.melody(answer, 173, 181, 0, 0.2f);
    addRiser(m.effects, at(179), at(180.75), 0.4f);
    m.downbeat(181);
    m.groove(verse, 181, 187, true);
    m.downbeat(187);
    m.flicker(Am, G, 187, 193);
    m.downbeat(193);
    m.groove(verse, 193, 207, true);
    m.melody(call, 193, 207, 0, 0.22f);
    m.roll(205, 207);
}

// The closing pairs: the credits' groove, a new pair of chords in each window.
void credits(Mix& m) {
    const std::vector<std::vector<Chord>> closing{{F, G}, {Am, Em}, {F, G}, {Am, F}, {C, G}};
    for (int pair = 0; pair < 5; ++pair) {
        const int from = 207 + 8 * pair;
        m.downbeat(from, 0.25f);
        m.groove(closing[size_t(pair)], from, from + 8, pair >= 3);
        if (pair < 3)
            m.arpeggio(closing[size_t(pair)], from, from + 8, 0.14f);
    }
    m.melody(call, 231, 247, 0, 0.18f);
    m.downbeat(247);
    m.groove({Am, F}, 247, 255, true);
    m.melody(answer, 247, 255, 0, 0.2f);
    m.roll(255, 258);
}

// "No": everything stops on the dominant, unresolved.
void unresolvedStop(Mix& m) {
    m.downbeat(258, 0.4f);
    addChord(m.chords, at(258), at(263) - at(258) - 0.05, E.voicing, 0.5f, 0.45, 0.005, 0.3);
    addBass(m.bass, at(258), at(263) - at(258) - 0.1, E.bass, 0.5f);
    addRiser(m.effects, at(260), at(262.75), 0.35f);
}

// The end title: the home chord, left to ring out before the show closes.
void endTitle(Mix& m) {
    const double end = at(finalBeat);
    m.kick(finalBeat, 1.0f);
    addCrash(m.effects, end, 0.5f);
    addChord(m.chords, end, 0.6, {45, 57, 60, 64, 69, 76}, 0.7f, 0.5, 0.004, 0.45);
    addBass(m.bass, end, 0.8, Am.bass, 0.6f);
    addLead(m.lead, end, 0.5, 81, 0.15f);
}

// The buses ducked under the kicks and summed, with the lead's echoes and one room for all.
Stereo mixDown(Mix& m) {
    duck(m.chords, m.kicks, 0.6);
    duck(m.bass, m.kicks, 0.5);
    Stereo mix = silence(songSeconds);
    mixInto(mix, m.drums, 1.0f);
    mixInto(mix, m.bass, 1.0f);
    mixInto(mix, m.chords, 0.8f);
    mixInto(mix, m.lead, 1.0f);
    mixInto(mix, m.effects, 1.0f);
    Stereo echoes = pingPong(m.lead, 0.369, 0.35);
    mixInto(mix, echoes, 0.35f);
    Stereo space = silence(songSeconds);
    mixInto(space, m.chords, 1.0f);
    mixInto(space, m.lead, 1.0f);
    mixInto(space, echoes, 0.5f);
    mixInto(space, m.drums, 0.15f);
    mixInto(mix, reverb(space, 0.6, 0.4), 0.5f);
    return mix;
}

// Whatever still rings is gone before the show closes.
void fadeOut(Stereo& mix) {
    const size_t fadeFrom = size_t(131.0 * sampleRate);
    for (size_t i = fadeFrom; i < mix.left.size(); ++i) {
        const float fade = float(mix.left.size() - i) / float(mix.left.size() - fadeFrom);
        mix.left[i] *= fade * fade;
        mix.right[i] *= fade * fade;
    }
}

} // namespace

// The show's scenes in order, with a transition wherever two pictures trade places.
Stereo renderSong() {
    Mix m;
    opening(m);
    grooveScene(m);
    m.transition(Am, F, 40, 48);
    melodyScene(m, 48, 0, 0.22f);
    m.transition(Dm, E, 80, 88);
    bridgeScene(m);
    m.transition(F, G, 119, 127);
    // The call now an octave up.
    melodyScene(m, 127, 12, 0.16f);
    m.transition(Am, E, 159, 167);
    climaxScene(m);
    credits(m);
    unresolvedStop(m);
    endTitle(m);
    Stereo mix = mixDown(m);
    fadeOut(mix);
    return mix;
}
