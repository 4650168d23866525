"""The cue sheet's MIDI file read by mido, a reader other than ours: a marker for every label of
the label track, named as it is, at its time within 1 ms once mido has applied the tempo map;
every window's change on a whole beat, so that a DAW's bar grid lands on it; the file as long as
the show."""
import subprocess
import sys
import tempfile
from pathlib import Path

import mido

preview = sys.argv[1]
failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


with tempfile.TemporaryDirectory() as folder:
    subprocess.run([preview, "--cues", folder], check=True, stdout=subprocess.DEVNULL)
    labels = []
    for line in Path(folder, "cues.txt").read_text().splitlines():
        start, _end, name = line.split("\t")
        labels.append((float(start), name))
    song = mido.MidiFile(Path(folder, "cues.mid"))

    markers = []
    seconds = 0.0
    for message in song:
        seconds += message.time
        if message.type == "marker":
            markers.append((seconds, message.text))
    check(len(markers) == len(labels), f"{len(markers)} markers for {len(labels)} labels")
    for (at, name), (marked_at, text) in zip(labels, markers):
        check(text == name, f"marker '{text}' where the label is '{name}'")
        check(abs(marked_at - at) <= 0.001, f"'{name}' at {marked_at:.4f} s, labelled {at:.4f} s")
    check(abs(song.length - 132.0) <= 0.001, f"the file lasts {song.length:.4f} s, not 132")

    # The window's label changes only where the window does.
    ticks = 0
    window = None
    for message in song.tracks[0]:
        ticks += message.time
        if message.type != "marker":
            continue
        label = message.text.split(", ")[0] if ", " in message.text else ""
        if label != window:
            check(ticks % song.ticks_per_beat == 0,
                  f"'{message.text}' at tick {ticks}, off the beat")
        window = label

for failure in failures:
    print(failure)
print(f"{len(labels)} markers checked" if not failures else f"{len(failures)} faults")
sys.exit(1 if failures else 0)
