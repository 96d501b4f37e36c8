#!/usr/bin/python3
"""Stand-in audio logos and the render-done chime, synthesised.

Usage: audio.py DATA_DIR

The sonic logo is a run of pulses followed by a held chord; left and right
carry different notes so a swapped or collapsed channel is audible and
measurable. It sounds from the very first sample, so mixing code that is
one block late or early shows. Pure arithmetic: the output never changes.
"""
import math
import os
import struct
import sys
import wave

# (file, sample rate, channels, bits, seconds)
LOGOS = [
    ("audio/Velmar_Pulsetone_TVC_Ending_Master.wav", 48000, 2, 16, 4.5),
    ("audio/Velmar_Pulsetone_Dealer_Master.wav", 44100, 2, 24, 3.5),
    ("audio/Velmar_Pulsetone_Solo_Master.wav", 48000, 1, 16, 2.8),
]
CHIME = ("audio/render-done.wav", 48000, 2, 16, 1.2)

PEAK = 0.7  # about -3 dBFS


def pulse_logo(rate, seconds):
    """Left and right sample lists of the sonic logo."""
    count = int(round(rate * seconds))
    pulses = [(0.0, 880.0, 660.0), (0.25, 660.0, 880.0), (0.5, 880.0, 660.0), (0.75, 1046.5, 784.0)]
    chord_start = 1.0
    chord_left = [220.0, 329.63]
    chord_right = [277.18, 440.0]
    fade = min(0.4, seconds * 0.15)
    left, right = [], []
    for i in range(count):
        t = i / rate
        l = r = 0.0
        for start, fl, fr in pulses:
            d = t - start
            if 0.0 <= d < 0.2:
                # Cosine phase: full level at the pulse's first sample.
                env = math.exp(-d * 18.0)
                l += env * math.cos(2 * math.pi * fl * d)
                r += env * math.cos(2 * math.pi * fr * d)
        d = t - chord_start
        if d >= 0.0:
            env = min(1.0, d / 0.02) * math.exp(-d * 0.6)
            l += 0.5 * env * sum(math.sin(2 * math.pi * f * d) for f in chord_left)
            r += 0.5 * env * sum(math.sin(2 * math.pi * f * d) for f in chord_right)
        tail = seconds - t
        if tail < fade:
            g = max(0.0, tail / fade)
            l *= g
            r *= g
        left.append(l)
        right.append(r)
    return left, right


def chime(rate, seconds):
    count = int(round(rate * seconds))
    left, right = [], []
    for i in range(count):
        t = i / rate
        a = math.exp(-t * 5.0) * math.cos(2 * math.pi * 1318.5 * t)
        d = t - 0.15
        b = math.exp(-d * 4.0) * math.cos(2 * math.pi * 1760.0 * d) if d >= 0 else 0.0
        fade = min(1.0, (seconds - t) / 0.1)
        left.append((a + 0.8 * b) * fade)
        right.append((0.8 * a + b) * fade)
    return left, right


def normalise(channels):
    peak = max(max(abs(v) for v in ch) for ch in channels)
    return [[v * PEAK / peak for v in ch] for ch in channels]


def write_wav(path, rate, bits, channels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    full = (1 << (bits - 1)) - 1
    frames = bytearray()
    for values in zip(*channels):
        for v in values:
            q = max(-full - 1, min(full, int(round(v * full))))
            frames += struct.pack("<i", q)[: bits // 8]
    with wave.open(path, "wb") as out:
        out.setnchannels(len(channels))
        out.setsampwidth(bits // 8)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    data = sys.argv[1]
    for name, rate, count, bits, seconds in LOGOS:
        left, right = pulse_logo(rate, seconds)
        channels = [left, right] if count == 2 else [[(a + b) * 0.5 for a, b in zip(left, right)]]
        write_wav(os.path.join(data, name), rate, bits, normalise(channels))
    name, rate, count, bits, seconds = CHIME
    write_wav(os.path.join(data, name), rate, bits, normalise(list(chime(rate, seconds))))


if __name__ == "__main__":
    main()
