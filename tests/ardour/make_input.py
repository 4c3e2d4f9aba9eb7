#!/usr/bin/env python3
"""make_input.py OUT.wav: 2 s of loud stereo test material, 48 kHz, 24-bit PCM."""
import math
import random
import struct
import sys
import wave

rate, seconds = 48000, 2.0
rng = random.Random(1)
frames = bytearray()
for i in range(int(rate * seconds)):
    t = i / rate
    hit = math.exp(-(i % 12000) / 600.0) * rng.uniform(-1.0, 1.0)
    left = 0.45 * math.sin(2 * math.pi * 110 * t) + 0.25 * math.sin(2 * math.pi * 440 * t) + 0.3 * hit
    right = 0.45 * math.sin(2 * math.pi * 165 * t) + 0.25 * math.sin(2 * math.pi * 660 * t) + 0.3 * hit
    for x in (left, right):
        frames += struct.pack("<i", max(-8388608, min(8388607, int(round(x * 8388607)))))[:3]
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(3)
    w.setframerate(rate)
    w.writeframes(bytes(frames))
