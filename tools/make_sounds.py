#!/usr/bin/env python3
"""Writes the alert tones to assets/sounds/ as 16-bit mono WAV files.

Each tone is a few soft bell-like notes (a sine with two quiet overtones and an exponential
decay), so the three are short, easy to tell apart and not harsh. Run it again after changing
a tone; the output is the same on every run.
"""
import math
import os
import struct
import wave

RATE = 22050
PEAK = 0.8  # of full scale, leaves headroom for overlapping notes


def note(freq, start, length, gain=1.0, decay=5.0):
    """One note as (start sample, samples)."""
    count = int(length * RATE)
    attack = int(0.010 * RATE)
    release = int(0.060 * RATE)
    samples = []
    for i in range(count):
        t = i / RATE
        env = math.exp(-decay * t)
        if i < attack:
            env *= math.sin(0.5 * math.pi * i / attack) ** 2  # smooth onset, no click
        tail = count - i
        if tail < release:
            env *= math.sin(0.5 * math.pi * tail / release) ** 2
        value = (math.sin(2 * math.pi * freq * t)
                 + 0.25 * math.sin(2 * math.pi * 2 * freq * t)
                 + 0.08 * math.sin(2 * math.pi * 3 * freq * t))
        samples.append(gain * env * value / 1.33)
    return int(start * RATE), samples


def render(notes, length):
    mix = [0.0] * int(length * RATE)
    for start, samples in notes:
        for i, s in enumerate(samples):
            if start + i < len(mix):
                mix[start + i] += s
    top = max(abs(s) for s in mix) or 1.0
    return [s * PEAK / top for s in mix]


def write(path, mix):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in mix))


TONES = {
    # Bright rising arpeggio: C6, E6, G6.
    "new_order": render([note(1046.5, 0.00, 0.45), note(1318.5, 0.11, 0.45),
                         note(1568.0, 0.22, 0.55)], 0.80),
    # Gentle falling pair: G5, E5.
    "reminder": render([note(784.0, 0.00, 0.40, decay=6.0),
                        note(659.3, 0.18, 0.45, decay=6.0)], 0.65),
    # Low falling minor third twice: A4, F#4 ... A4, F#4.
    "connection_lost": render([note(440.0, 0.00, 0.30, decay=7.0),
                               note(370.0, 0.16, 0.30, decay=7.0),
                               note(440.0, 0.45, 0.30, decay=7.0),
                               note(370.0, 0.61, 0.40, decay=7.0)], 1.00),
}

if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, mix in TONES.items():
        write(os.path.join(folder, name + ".wav"), mix)
        print(f"{name}.wav: {len(mix) / RATE:.2f} s")
