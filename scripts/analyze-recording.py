#!/usr/bin/env python3
"""Levels and contents of a recording of the game (a WAV written by OpenAL Soft's wave writer).

Prints the peak and RMS of the whole recording and of each second (dBFS), the headroom left before
clipping and the samples at full scale, then looks for the game's own sounds in it: each clip named
on the command line (footsteps, doors, ...) is found by matching its waveform, read from the built
assets, against the recording where a sound starts. The music is checked by the level that stays
between the transients.

Usage: analyze-recording.py REC.wav --assets BUILD/assets [--group NAME=aud_A,aud_B[@0.5] ...]
                             [--max-clipped N]
A sample at 0.99 of full scale or more counts as clipped: the driver's limiter holds the loudest
moments just under full scale, so a mix that overflowed lands there rather than at exactly 1.
--max-clipped makes the exit status 1 when more samples than that are clipped.
Only the standard library is needed. A find is a correlation above the group's threshold: low
thresholds also take the music's drum hits for knocks, so compare with a recording without the
sound looked for before trusting a count.
"""
import argparse
import json
import math
import operator
import os
import struct
import sys
from array import array


CLIP = 0.99


def read_wav(path):
    """(rate, channels, [channel sample lists as floats in -1..1])."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a RIFF WAVE file")
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = pos + 8
        if cid == b"fmt ":
            tag, ch, rate, _, _, bits = struct.unpack("<HHIIHH", data[body:body + 16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", data[body + 24:body + 26])[0]
            fmt = (tag, ch, rate, bits)
        elif cid == b"data":
            # A writer stopped before it closed the file leaves the size unset: take the rest.
            end = len(data) if size in (0, 0xFFFFFFFF) or body + size > len(data) else body + size
            pcm = data[body:end]
            break
        pos = body + size + (size & 1)
    if not fmt or pcm is None:
        sys.exit(f"{path}: no fmt or data chunk")
    tag, ch, rate, bits = fmt
    if tag == 3 and bits == 32:
        a = array("f")
        a.frombytes(pcm[:len(pcm) // 4 * 4])
        scale = 1.0
    elif tag == 1 and bits == 16:
        a = array("h")
        a.frombytes(pcm[:len(pcm) // 2 * 2])
        scale = 1 / 32768.0
    elif tag == 1 and bits == 32:
        a = array("i")
        a.frombytes(pcm[:len(pcm) // 4 * 4])
        scale = 1 / 2147483648.0
    else:
        sys.exit(f"{path}: unsupported sample format (tag {tag}, {bits} bits)")
    if sys.byteorder != "little":
        a.byteswap()
    chans = [[a[i] * scale for i in range(c, len(a) - (len(a) % ch), ch)] for c in range(ch)]
    return rate, ch, chans


def db(x):
    return 20 * math.log10(x) if x > 1e-12 else -240.0


def stats(xs_per_channel, lo, hi):
    peak, sq, n = 0.0, 0.0, 0
    for xs in xs_per_channel:
        seg = xs[lo:hi]
        if seg:
            peak = max(peak, max(seg), -min(seg))
            sq += sum(v * v for v in seg)
            n += len(seg)
    return peak, math.sqrt(sq / n) if n else 0.0


def resample(xs, rate, to):
    """Box-filtered decimation by a whole factor."""
    k = max(1, round(rate / to))
    return [sum(xs[i:i + k]) / k for i in range(0, len(xs) - k + 1, k)], rate / k


def highpass(xs, rate, hz=500.0):
    """One-pole high-pass: takes away the bass (the music's kick and bass line, the hums, the
    steps' own thump) that would make unrelated knocks look alike."""
    rc = 1 / (2 * math.pi * hz)
    a = rc / (rc + 1 / rate)
    out, y, px = [], 0.0, 0.0
    for x in xs:
        y = a * (y + x - px)
        px = x
        out.append(y)
    return out


def scan(rec, rate, templates, threshold, gap=0.1):
    """Times where any template matches the recording with a normalized correlation of at least
    `threshold`, one per `gap` seconds (the best), with their scores."""
    m = max(len(t) for t, _ in templates)
    # Running sums of squares give each window's energy without a second pass over it.
    sq = [0.0]
    for v in rec:
        sq.append(sq[-1] + v * v)
    best = [0.0] * max(0, len(rec) - m)
    for t, tn in templates:
        k = len(t)
        for s in range(len(best)):
            dot = sum(map(operator.mul, rec[s:s + k], t))
            if dot <= 0:
                continue
            en = math.sqrt(max(sq[s + k] - sq[s], 1e-12))
            c = dot / (en * tn)
            if c > best[s]:
                best[s] = c
    hits, w = [], int(gap * rate)
    for s, c in enumerate(best):
        if c >= threshold and c == max(best[max(0, s - w):s + w + 1]):
            if not hits or s / rate - hits[-1][0] >= gap:
                hits.append((s / rate, c))
    return hits


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("wav")
    ap.add_argument("--assets", required=True, help="the built assets folder (holds manifest.json)")
    ap.add_argument("--group", action="append", default=[],
                    help="NAME=clip,clip,...[@THRESHOLD]: the clips of one kind of sound to look for")
    ap.add_argument("--threshold", type=float, default=0.4, help="correlation that counts as a find")
    ap.add_argument("--json", help="also write the figures to this file")
    ap.add_argument("--max-clipped", type=int, help="fail when more samples than this are clipped")
    a = ap.parse_args()

    rate, ch, chans = read_wav(a.wav)
    n = len(chans[0])
    secs = n / rate
    peak, rms = stats(chans, 0, n)
    full = sum(1 for xs in chans for v in xs if abs(v) >= 0.999)
    clipped = sorted((i, c) for c, xs in enumerate(chans) for i, v in enumerate(xs) if abs(v) >= CLIP)
    print(f"{a.wav}: {secs:.1f} s, {ch} channels, {rate} Hz")
    print(f"whole: peak {db(peak):.1f} dBFS, RMS {db(rms):.1f} dBFS, headroom {-db(peak):.1f} dB, "
          f"{len(clipped)} samples clipped (at {CLIP} of full scale or more), {full} at full scale")
    # Clipped samples a few milliseconds apart are one loud moment.
    moments = []
    for i, _ in clipped:
        if moments and i - moments[-1][1] <= rate // 20:
            moments[-1][1], moments[-1][2] = i, moments[-1][2] + 1
        else:
            moments.append([i, i, 1])
    if moments:
        print("clipped at: " + " ".join(f"{b / rate:.2f} s ({k})" for b, _, k in moments))
    per_second = []
    print("second  peak dBFS  RMS dBFS")
    for s in range(int(math.ceil(secs))):
        p, r = stats(chans, s * rate, min(n, (s + 1) * rate))
        per_second.append({"second": s, "peak": round(db(p), 1), "rms": round(db(r), 1)})
        print(f"{s:6d}  {db(p):9.1f}  {db(r):8.1f}")

    # The sounds are looked for in the sum of the channels at an eighth of the rate, above 500 Hz:
    # fast enough in plain Python, and a flat or panned sound keeps its shape there.
    mono = [sum(c[i] for c in chans) / ch for i in range(n)]
    low, lrate = resample(mono, rate, 5512)
    low = highpass(low, lrate)
    manifest = json.load(open(os.path.join(a.assets, "manifest.json")))["assets"]
    found = {}
    for g in a.group:
        name, _, clips = g.partition("=")
        clips, _, limit = clips.partition("@")
        limit = float(limit) if limit else a.threshold
        templates = []
        for clip in clips.split(","):
            entry = manifest.get(clip)
            if not entry or not entry["file"].endswith(".wav"):
                print(f"{name}: {clip} is not a built WAV clip; skipped")
                continue
            crate, _, cc = read_wav(os.path.join(a.assets, entry["file"]))
            t, _ = resample(cc[0], crate, lrate)
            # The attack and the first 60 ms carry the shape; the tail is under other sounds.
            t = highpass(t, lrate)[:int(lrate * 0.06)]
            templates.append((t, math.sqrt(sum(v * v for v in t)) or 1.0))
        hits = [round(t, 2) for t, _ in scan(low, lrate, templates, limit)] if templates else []
        found[name] = hits
        gaps = [b - x for x, b in zip(hits, hits[1:])]
        typical = sorted(gaps)[len(gaps) // 2] if gaps else 0
        print(f"{name}: {len(hits)} found" + (f", median gap {typical:.2f} s" if gaps else "") +
              (": " + " ".join(f"{h:.2f}" for h in hits[:60]) if hits else ""))

    # The music: the level between the transients (the quietest 20 ms of each half second).
    floor = []
    step = rate // 2
    for s in range(0, n - step, step):
        w = rate // 50
        q = min(stats(chans, i, i + w)[1] for i in range(s, s + step - w, w))
        floor.append(db(q))
    heard = sum(1 for v in floor if v > -50)
    print(f"bed (music and room tone) above -50 dBFS in {heard} of {len(floor)} half seconds; "
          f"median {sorted(floor)[len(floor) // 2]:.1f} dBFS" if floor else "bed: recording too short")

    if a.json:
        with open(a.json, "w") as f:
            json.dump({"seconds": secs, "peak": db(peak), "rms": db(rms), "headroom": -db(peak),
                       "clipped": len(clipped), "clippedAt": [round(b / rate, 3) for b, _, _ in moments],
                       "fullScale": full, "perSecond": per_second, "found": found,
                       "bedFloor": floor}, f, indent=1)
    if a.max_clipped is not None and len(clipped) > a.max_clipped:
        print(f"FAIL: {len(clipped)} samples clipped, more than the {a.max_clipped} allowed; "
              "lower the loudest clips or the gains of the sounds playing at those times")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
