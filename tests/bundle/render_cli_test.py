#!/usr/bin/env python3
"""render_cli_test.py TOOL BUNDLE

Runs the lumenfold-render tool on generated WAV files and checks its exit status,
messages and output files: length, channels, rate, latency alignment (bypass gives
the input back sample for sample) and the output ceiling of both gain modes; what
--out does with a device, a FIFO and two renders to one file; then the error cases (unknown option, missing file, 3-channel file, --out equal to the
input, an out-of-range value, a bad bundle), which must exit non-zero with a
message and leave the input untouched. Standard library only.
"""
import hashlib
import math
import os
import random
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import wave

TOOL, BUNDLE = sys.argv[1], sys.argv[2]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def write_pcm24(path, channels, rate, frames_fn, count):
    """frames_fn(i) -> tuple of floats in -1..1, one per channel."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(3)
        w.setframerate(rate)
        data = bytearray()
        for i in range(count):
            for x in frames_fn(i):
                v = max(-8388608, min(8388607, int(round(x * 8388607))))
                data += struct.pack("<i", v)[:3]
        w.writeframes(bytes(data))


def write_float(path, channels, rate, samples):
    """samples: interleaved floats (NaN and infinities allowed)."""
    data = struct.pack("<%df" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 3, channels, rate, rate * channels * 4, channels * 4, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_float_wav(path):
    with open(path, "rb") as f:
        d = f.read()
    assert d[:4] == b"RIFF" and d[8:12] == b"WAVE", "not RIFF/WAVE"
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(d):
        cid, size = d[pos:pos + 4], struct.unpack_from("<I", d, pos + 4)[0]
        if cid == b"fmt ":
            tag, ch, rate, _, _, bits = struct.unpack_from("<HHIIHH", d, pos + 8)
            if tag == 0xFFFE:
                tag = struct.unpack_from("<H", d, pos + 32)[0]
            fmt = (tag, ch, rate, bits)
        elif cid == b"data":
            data = d[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    tag, ch, rate, bits = fmt
    assert tag == 3 and bits == 32, f"not 32-bit float: tag {tag} bits {bits}"
    samples = struct.unpack("<%df" % (len(data) // 4), data)
    frames = [samples[i::ch] for i in range(ch)]
    return ch, rate, frames


def read_pcm24(path):
    with wave.open(path, "rb") as w:
        ch, n, raw = w.getnchannels(), w.getnframes(), w.readframes(w.getnframes())
    values = [int.from_bytes(raw[i:i + 3], "little", signed=True) / 8388608.0
              for i in range(0, len(raw), 3)]
    return [values[c::ch] for c in range(ch)]


def run(*args):
    result = subprocess.run([TOOL, *args], capture_output=True, text=True, timeout=240)
    return result.returncode, result.stdout, result.stderr


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def peak(frames):
    return max(max(abs(v) for v in c) for c in frames)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


work = tempfile.mkdtemp(prefix="lumenfold-render-test-")
try:
    rate, count = 44100, 44100 + 123
    rng = random.Random(42)
    # Loud stereo material: two tones, a burst of noise every 0.1 s, peaks at full scale.
    def stereo(i):
        t = i / rate
        burst = (i % 4410) < 200
        n = rng.uniform(-0.5, 0.5) if burst else 0.0
        return (0.6 * math.sin(2 * math.pi * 220 * t) + 0.4 * math.sin(2 * math.pi * 1375 * t) + n,
                0.6 * math.sin(2 * math.pi * 330 * t) + 0.4 * math.sin(2 * math.pi * 990 * t) - n)
    src = os.path.join(work, "in.wav")
    write_pcm24(src, 2, rate, lambda i: tuple(0.98 * v / 1.5 for v in stereo(i)), count)
    mono = os.path.join(work, "mono.wav")
    write_pcm24(mono, 1, rate, lambda i: (stereo(i)[0],), count)
    three = os.path.join(work, "three.wav")
    write_pcm24(three, 3, rate, lambda i: (0.1, 0.2, 0.3), 1000)
    source = read_pcm24(src)
    src_digest = digest(src)

    # 1. Compensate mode: ceiling = threshold + compensate.
    out = os.path.join(work, "out.wav")
    rc, so, se = run(src, "--bundle", BUNDLE, "--threshold", "-6", "--compensate", "2",
                     "--drive", "3", "--block", "256", "--out", out)
    check(rc == 0, f"render exit {rc}: {se}")
    if rc == 0:
        ch, r, frames = read_float_wav(out)
        check(ch == 2 and r == rate, f"output format {ch} ch {r} Hz")
        check(len(frames[0]) == count, f"output length {len(frames[0])} != {count}")
        check(db(peak(frames)) <= -4.0 + 0.1, f"compensate ceiling: peak {db(peak(frames)):.2f} dBFS > -4")
        check(db(peak(frames)) >= -4.5, f"compensate ceiling not reached: {db(peak(frames)):.2f} dBFS")
        check("latency:" in so and "dBTP" in so and "dBFS" in so, f"report lacks latency/peaks: {so}")
        leftovers = [n for n in os.listdir(work) if n.startswith(".out.wav.")]
        check(not leftovers, f"temporary files left behind: {leftovers}")
        umask = os.umask(0)
        os.umask(umask)
        mode = stat.S_IMODE(os.stat(out).st_mode)
        check(mode == 0o666 & ~umask, f"new output has mode {oct(mode)}, not {oct(0o666 & ~umask)}")

    # 2. Normalize mode: ceiling = normalize, whatever the threshold.
    rc, so, se = run(src, "--bundle", BUNDLE, "--gain-mode", "normalize", "--threshold", "-12",
                     "--normalize", "-3", "--out", out)
    check(rc == 0, f"normalize render exit {rc}: {se}")
    if rc == 0:
        _, _, frames = read_float_wav(out)
        p = db(peak(frames))
        check(-3.5 <= p <= -3.0 + 0.1, f"normalize ceiling: peak {p:.2f} dBFS, want -3")

    # 3. Bypass: the latency is compensated, so the output is the input, sample for sample.
    rc, so, se = run(src, "--bundle", BUNDLE, "--bypass", "--block", "100", "--out", out)
    check(rc == 0, f"bypass render exit {rc}: {se}")
    if rc == 0:
        _, _, frames = read_float_wav(out)
        worst = max(abs(a - b) for c in range(2) for a, b in zip(frames[c], source[c]))
        check(len(frames[0]) == count and worst < 1e-6,
              f"bypassed output is not the aligned input (largest difference {worst})")

    # 4. Mono in, mono out; default output name beside the input.
    rc, so, se = run(mono, "--bundle", BUNDLE, "-q")
    default_out = os.path.join(work, "mono-lumenfold.wav")
    check(rc == 0 and os.path.exists(default_out), f"mono render exit {rc}: {se}")
    if rc == 0:
        ch, _, frames = read_float_wav(default_out)
        check(ch == 1 and len(frames[0]) == count, f"mono output {ch} ch, {len(frames[0])} frames")
        check(se == "", f"--quiet still printed: {se}")

    # 5. The demo piece, without an input file.
    demo_out = os.path.join(work, "demo.wav")
    rc, so, se = run("--bundle", BUNDLE, "--out", demo_out)
    check(rc == 0, f"demo render exit {rc}: {se}")
    if rc == 0:
        ch, r, frames = read_float_wav(demo_out)
        check(ch == 2 and r == 48000 and len(frames[0]) == 6 * 48000,
              f"demo output {ch} ch {r} Hz {len(frames[0])} frames")
        check(db(peak(frames)) <= -1.0 + 0.1, f"demo peak {db(peak(frames)):.2f} dBFS above the default ceiling")
        check("rendered" in se, f"no final progress line: {se}")

    # 6. What -o names decides how it is written: a device or a FIFO is written into, never
    # replaced by a regular file; two renders to one regular file each replace it whole.
    reference = os.path.join(work, "reference.wav")
    rc, so, se = run(src, "--bundle", BUNDLE, "-q", "--threshold", "-6", "--out", reference)
    check(rc == 0, f"reference render exit {rc}: {se}")
    if os.access("/dev/null", os.W_OK):
        rc, so, se = run(src, "--bundle", BUNDLE, "-q", "--out", "/dev/null")
        check(rc == 0, f"render to /dev/null exit {rc}: {se}")
        check(stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null is no longer a device")
    fifo = os.path.join(work, "stream.fifo")
    os.mkfifo(fifo)
    streamed = []
    # A daemon: should the tool never open the FIFO, the reader must not keep the test alive.
    reader = threading.Thread(target=lambda: streamed.append(open(fifo, "rb").read()), daemon=True)
    reader.start()
    rc, so, se = run(src, "--bundle", BUNDLE, "-q", "--threshold", "-6", "--out", fifo)
    reader.join(timeout=240)
    check(rc == 0, f"render into a FIFO exit {rc}: {se}")
    check(stat.S_ISFIFO(os.stat(fifo).st_mode), "the FIFO was replaced")
    with open(reference, "rb") as f:
        check(streamed == [f.read()], "the FIFO did not carry the rendered file")

    other = os.path.join(work, "other.wav")
    rc, so, se = run(src, "--bundle", BUNDLE, "-q", "--threshold", "-12", "--out", other)
    check(rc == 0, f"second reference render exit {rc}: {se}")
    shared = os.path.join(work, "shared.wav")
    runs = [subprocess.Popen([TOOL, src, "--bundle", BUNDLE, "-q", "--threshold", t, "--out", shared],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            for t in ("-6", "-12")]
    codes = [p.wait(timeout=240) for p in runs]
    check(codes == [0, 0], f"concurrent renders exit {codes}")
    check(digest(shared) in (digest(reference), digest(other)),
          "two renders to one output left a mixture of both")
    leftovers = [n for n in os.listdir(work) if n.startswith(".shared.wav.")]
    check(not leftovers, f"temporary files left behind: {leftovers}")

    # 7. NaN and infinity in the input: counted and reported, and the output is all finite.
    for bad in (math.nan, math.inf):
        tone = [0.9 * math.sin(2 * math.pi * 997 * i / 48000) for i in range(2 * 48000)]
        interleaved = [v for x in tone for v in (x, x)]
        interleaved[2 * 1000] = bad
        interleaved[2 * 2000 + 1] = -bad
        spiked = os.path.join(work, "spiked.wav")
        write_float(spiked, 2, 48000, interleaved)
        rc, so, se = run(spiked, "--bundle", BUNDLE, "-q", "--out", out)
        check(rc == 0, f"render of {bad} exit {rc}: {se}")
        check("non-finite:  2 input samples" in so, f"{bad}: count not reported: {so}")
        if rc == 0:
            _, _, frames = read_float_wav(out)
            check(all(math.isfinite(v) for c in frames for v in c), f"{bad}: non-finite output")
            check("inf" not in so.split("input peak:")[1].split("\n")[0],
                  f"{bad}: input peak not measured as the plug-in sees it: {so}")

    # 8. A tone that fades deep into the subnormal range of 32-bit floats: no subnormal float
    # in the output.
    smallest_normal = 1.1754943508222875e-38
    fading = [0.5 * math.exp(-i / 48000 * 40) * math.sin(2 * math.pi * 440 * i / 48000)
              for i in range(3 * 48000)]
    tail = os.path.join(work, "tail.wav")
    write_float(tail, 2, 48000, [v for x in fading for v in (x, -x)])
    _, _, written = read_float_wav(tail)
    check(sum(1 for c in written for v in c if 0 < abs(v) < smallest_normal) > 10000,
          "the fading input does not reach the subnormal range")
    rc, so, se = run(tail, "--bundle", BUNDLE, "-q", "--out", out)
    check(rc == 0, f"render of the fading tone exit {rc}: {se}")
    if rc == 0:
        _, _, frames = read_float_wav(out)
        subnormal = sum(1 for c in frames for v in c if 0 < abs(v) < smallest_normal)
        check(subnormal == 0, f"{subnormal} subnormal floats in the output")

    # 9. Errors: a non-zero exit and a message naming the fault; the input stays intact.
    relative_same = os.path.relpath(src)
    not_audio = os.path.join(work, "notes.wav")
    with open(not_audio, "w") as f:
        f.write("not audio at all\n")
    errors = [
        (["--frobnicate", src], "unknown option"),
        ([os.path.join(work, "missing.wav"), "--bundle", BUNDLE], "cannot read"),
        ([three, "--bundle", BUNDLE, "--out", out], "channels"),
        ([not_audio, "--bundle", BUNDLE, "--out", out], "cannot read"),
        ([src, "--bundle", BUNDLE, "--out", os.path.join(work, "no", "such", "o.wav")], "no folder"),
        ([src, "--bundle", BUNDLE, "--out", src], "is the input"),
        ([src, "--bundle", BUNDLE, "--out", relative_same], "is the input"),
        ([src, "--bundle", BUNDLE, "--out", os.path.join(work, ".", "in.wav")], "is the input"),
        ([src, "--bundle", BUNDLE, "--threshold", "5", "--out", out], "outside its range"),
        ([src, "--bundle", os.path.join(work, "Nothing.vst3"), "--out", out], "no VST3 module"),
        ([src, "--block", "0"], "--block"),
    ]
    for args, message in errors:
        rc, so, se = run(*args)
        check(rc != 0, f"{args}: exit 0")
        check(message in se, f"{args}: message '{se.strip()}' lacks '{message}'")
    check(digest(src) == src_digest, "the input file was changed")

    rc, so, se = run("--help")
    check(rc == 0 and "latency" in so.lower() and "--gain-mode" in so, "help text")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("all render tool checks passed")
