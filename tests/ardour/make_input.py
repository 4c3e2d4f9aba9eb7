#!/usr/bin/env python3
"""make_input.py OUT.wav [KIND]: stereo test material, 48 kHz, 24-bit PCM.

KIND music (default): 2 s of loud material from the first frame on.
KIND impulse: 4 s holding one impulse at frame 48000, silence around it.
KIND music-after-silence: 1 s of silence, then 2 s of the loud material.
"""
import math
import random
import struct
import sys
import wave

RATE = 48000


def music(frames):
    rng = random.Random(1)
    out = []
    for i in range(frames):
        t = i / RATE
        hit = math.exp(-(i % 12000) / 600.0) * rng.uniform(-1.0, 1.0)
        left = 0.45 * math.sin(2 * math.pi * 110 * t) + 0.25 * math.sin(2 * math.pi * 440 * t) + 0.3 * hit
        right = 0.45 * math.sin(2 * math.pi * 165 * t) + 0.25 * math.sin(2 * math.pi * 660 * t) + 0.3 * hit
        out.append((left, right))
    return out


def impulse(frames, at):
    out = [(0.0, 0.0)] * frames
    out[at] = (0.9, 0.9)
    return out


kinds = {
    "music": lambda: music(2 * RATE),
    "impulse": lambda: impulse(4 * RATE, RATE),
    "music-after-silence": lambda: [(0.0, 0.0)] * RATE + music(2 * RATE),
}
if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in kinds):
    sys.exit(__doc__)
signal = kinds[sys.argv[2] if len(sys.argv) == 3 else "music"]()
frames = bytearray()
for pair in signal:
    for x in pair:
        frames += struct.pack("<i", max(-8388608, min(8388607, int(round(x * 8388607)))))[:3]
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(3)
    w.setframerate(RATE)
    w.writeframes(bytes(frames))
