"""Compares the clicks of a recording with those of the soundtrack's own decode: each click's
time after the first, against the same in the soundtrack (the music's drift behind the show's
clock at that click, in ms), and the shape of each click before --whole-until seconds of the
recording, against the soundtrack's. Prints a line a click and exits 1 when a drift is over
--most ms or a click is not whole (correlation under 0.99).
Usage: click_times.py RECORDING.wav SOUNDTRACK.raw [--most MS] [--whole-until SECONDS]
SOUNDTRACK.raw: 16-bit stereo at 44.1 kHz."""
import argparse
import array
import sys
import wave

rate = 44100
parser = argparse.ArgumentParser()
parser.add_argument("recording")
parser.add_argument("soundtrack")
parser.add_argument("--most", type=float, default=20)
parser.add_argument("--whole-until", type=float, default=0)
options = parser.parse_args()


def left(samples):
    return samples[0::2]


with wave.open(options.recording) as recording:
    assert recording.getframerate() == rate and recording.getnchannels() == 2, "not 44.1 kHz stereo"
    heard = left(array.array("h", recording.readframes(recording.getnframes())))
with open(options.soundtrack, "rb") as soundtrack:
    played = left(array.array("h", soundtrack.read()))


def onsets(samples, threshold=3000, quiet=rate // 2):
    found, last = [], -quiet
    for i, value in enumerate(samples):
        if abs(value) > threshold:
            if i - last >= quiet:
                found.append(i)
            last = i
    return found


def correlation(a, b):
    n = len(a)
    mean_a, mean_b = sum(a) / n, sum(b) / n
    cov = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    var_a = sum((x - mean_a) ** 2 for x in a)
    var_b = sum((y - mean_b) ** 2 for y in b)
    return cov / (var_a * var_b) ** 0.5 if var_a and var_b else 0


def shape(at, samples):
    return samples[at - rate // 500: at + rate // 40]


def likeness(heard_at, played_at):
    wanted = shape(played_at, played)
    return max(correlation(shape(heard_at + lag, heard), wanted) for lag in range(-4, 5))


heard_at, played_at = onsets(heard), onsets(played)
faults = []
if len(heard_at) != len(played_at):
    faults.append(f"{len(heard_at)} clicks heard of the soundtrack's {len(played_at)}")
largest = 0.0
for i, (h, p) in enumerate(zip(heard_at, played_at)):
    drift = ((h - heard_at[0]) - (p - played_at[0])) * 1000 / rate
    largest = max(largest, abs(drift))
    line = f"click {i + 1} at {p / rate:6.2f} s of the soundtrack: drift {drift:6.1f} ms"
    if h / rate < options.whole_until:
        like = likeness(h, p)
        line += f", shape {like:.4f}"
        if like < 0.99:
            faults.append(f"click {i + 1} is not whole: correlation {like:.4f}")
    print(line)
    if abs(drift) > options.most:
        faults.append(f"click {i + 1}: the music {drift:.1f} ms off the show's clock")
print(f"largest drift: {largest:.1f} ms")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
