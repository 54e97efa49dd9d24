#!/usr/bin/python3
"""wavtool.py make OUT.wav SECONDS [RATE [CHANNELS]]   deterministic 16-bit PCM WAV
   wavtool.py same IN.wav CAPTURE.raw      exit 0 if the raw capture is exactly the WAV's samples
   wavtool.py prefix IN.wav CAPTURE.raw    exit 0 if the capture starts with the WAV's samples
                                           and the rest (a player's padding) is zeros
The samples are a different tone per channel with a frame counter in the low byte, so that
lost, repeated or swapped frames show. On a mismatch it says where the first difference is."""
import math
import sys
import wave


def make(out, secs, rate=44100, ch=2):
    n = int(rate * secs)
    frames = bytearray()
    for i in range(n):
        for c in range(ch):
            v = int(12000 * math.sin(2 * math.pi * 440 * (c + 1) * i / rate)) & ~0xFF | ((i + c) & 0xFF)
            frames += (v & 0xFFFF).to_bytes(2, "little")
    with wave.open(out, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    print("%s: %d frames, %d channels, %d Hz" % (out, n, ch, rate))


def first_difference(a, b):
    n = min(len(a), len(b))
    for i in range(n):
        if a[i] != b[i]:
            return i
    return n


def compare(mode, wav, raw):
    with wave.open(wav, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit("wavtool: %s is not 16-bit" % wav)
        want = w.readframes(w.getnframes())
        fb = w.getnchannels() * w.getsampwidth()
    try:
        with open(raw, "rb") as f:
            got = f.read()
    except OSError as e:
        print("wavtool: cannot read the capture: %s" % e)
        return 1
    print("wav %d frames, capture %d frames (%d bytes)" % (len(want) // fb, len(got) // fb, len(got)))
    if mode == "same" and got == want:
        return 0
    if mode == "prefix" and got.startswith(want) and got.count(0, len(want)) == len(got) - len(want):
        return 0
    d = first_difference(want, got)
    if d < min(len(want), len(got)):
        print("first difference at byte %d (frame %d): wav %s, capture %s"
              % (d, d // fb, want[d:d + 8].hex(), got[d:d + 8].hex()))
    elif len(got) < len(want):
        print("the capture ends early, after %d of %d frames" % (len(got) // fb, len(want) // fb))
    elif mode == "same":
        print("the capture has %d frames more than the wav" % ((len(got) - len(want)) // fb))
    else:
        nz = next(i for i in range(len(want), len(got)) if got[i] != 0)
        print("the capture has a non-zero byte after the wav's data, at byte %d (frame %d)" % (nz, nz // fb))
    return 1


def main():
    a = sys.argv[1:]
    if len(a) >= 3 and a[0] == "make":
        make(a[1], float(a[2]), int(a[3]) if len(a) > 3 else 44100, int(a[4]) if len(a) > 4 else 2)
        return 0
    if len(a) == 3 and a[0] in ("same", "prefix"):
        return compare(a[0], a[1], a[2])
    sys.exit(__doc__)


sys.exit(main())
