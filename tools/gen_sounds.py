#!/usr/bin/env python3
"""Builds the game's sounds (assets/sounds/<name>.wav or .ogg with <name>.json beside it):
effects from a small synthesiser here, voice-over cues spoken by espeak-ng, and the music that
tools/music.py composes, in stereo at 44100 Hz, Ogg Vorbis encoded by oggenc.

    python3 tools/gen_sounds.py            # everything (needs espeak-ng and oggenc)
    python3 tools/gen_sounds.py --no-voice # effects and music only
    python3 tools/gen_sounds.py --check    # exit 1 when a file differs from what it would write

Effects and voices are mono, 16-bit, 22050 Hz; the same input gives the same bytes. Every
looping clip is periodic: its last sample runs on into its first.
"""
import json
import math
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import music  # noqa: E402
from format_json import mark  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"
# What main() writes: file name -> bytes (compared instead of written with --check).
FILES = {}
RATE = 22050
TAU = 2 * math.pi


def wav_bytes(samples, rate=RATE, channels=1):
    """16-bit PCM WAV of samples in -1..1 (interleaved when there are two channels)."""
    data = struct.pack("<%dh" % len(samples), *(int(max(-1, min(1, s)) * 32767) for s in samples))
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    return head + b"data" + struct.pack("<I", len(data)) + data


def write(name, samples, peak=0.9):
    top = max((abs(s) for s in samples), default=0) or 1
    gain = peak / top
    FILES[f"{name}.wav"] = wav_bytes([s * gain for s in samples])
    FILES[f"{name}.json"] = (json.dumps(mark({"wav": f"{name}.wav"}, "gen_sounds.py")) + "\n").encode()


def write_music(name, stereo):
    """Encodes interleaved stereo 44100 Hz samples as Ogg Vorbis (fixed stream serial, so the
    bytes are the same each time)."""
    if not shutil.which("oggenc"):
        sys.exit("gen_sounds: oggenc is needed for the music (apt-get install vorbis-tools)")
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = pathlib.Path(tmp) / "in.wav", pathlib.Path(tmp) / "out.ogg"
        src.write_bytes(wav_bytes(stereo, music.RATE, 2))
        subprocess.run(["oggenc", "-Q", "-q", "4", "-s", "7", "-o", str(dst), str(src)], check=True)
        FILES[f"{name}.ogg"] = dst.read_bytes()
    FILES[f"{name}.json"] = (json.dumps(mark({"ogg": f"{name}.ogg"}, "gen_sounds.py")) + "\n").encode()


def n_of(seconds):
    return int(seconds * RATE)


class Noise:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def __call__(self):
        return self.r.uniform(-1, 1)


def lowpass(samples, cutoff, loop=False):
    """One-pole low pass; `cutoff` in Hz, or a function of the sample index. A `loop` is filtered
    as it plays, round and round: the filter starts from where the loop's end leaves it."""
    out, y = [], 0.0
    if loop:
        a = 1 - math.exp(-TAU * cutoff / RATE)
        for x in samples:
            y += a * (x - y)
    for i, x in enumerate(samples):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def env(i, n, attack=0.005, power=1.0):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    return a * (1 - i / n) ** power


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def tone(freq, seconds, wave="sine", vol=1.0, power=1.0, attack=0.005, sweep=None):
    n = n_of(seconds)
    out, phase = [], 0.0
    for i in range(n):
        f = sweep(i / n) if sweep else freq
        phase = (phase + f / RATE) % 1.0
        if wave == "sine":
            v = math.sin(TAU * phase)
        elif wave == "square":
            v = 1.0 if phase < 0.5 else -1.0
        elif wave == "saw":
            v = 2 * phase - 1
        else:  # triangle
            v = 4 * abs(phase - 0.5) - 1
        out.append(v * vol * env(i, n, attack, power))
    return out


def noise_burst(seconds, seed, cutoff, power=2.0, vol=1.0):
    nz = Noise(seed)
    n = n_of(seconds)
    raw = [nz() * env(i, n, 0.002, power) * vol for i in range(n)]
    return lowpass(raw, cutoff)


# ---------------------------------------------------------------- effects

def gunshot():
    crack = noise_burst(0.12, 1, 6000, power=3)
    thump = tone(110, 0.12, power=3, sweep=lambda t: 160 - 100 * t)
    return mix(crack, [s * 0.8 for s in thump])


def enemy_shot():
    zap = tone(0, 0.22, "square", 0.5, power=2, sweep=lambda t: 1400 * (1 - t) + 300)
    return mix(lowpass(zap, 3000), noise_burst(0.08, 2, 3000, vol=0.4))


def hit():
    ring = tone(1800, 0.09, "triangle", 0.6, power=4)
    return mix(ring, noise_burst(0.06, 3, 5000, power=3))


def explosion():
    n = n_of(1.4)
    body = noise_burst(1.4, 4, lambda i: 3000 * (1 - i / n) ** 2 + 120, power=1.6)
    rumble = tone(50, 1.4, power=1.5, sweep=lambda t: 70 - 35 * t)
    return mix(body, [s * 0.7 for s in rumble])


def stomp():
    boom = tone(60, 0.7, power=2, sweep=lambda t: 90 - 50 * t)
    return mix(boom, noise_burst(0.5, 5, 600, power=2, vol=0.7))


def kick():
    n = n_of(0.45)
    whoosh = noise_burst(0.45, 6, lambda i: 400 + 3000 * math.sin(math.pi * i / n), power=0.8)
    return mix(whoosh, tone(180, 0.2, power=3, sweep=lambda t: 220 - 120 * t))


def laser():
    # A steady buzz with vibrato; loops while the beam is on.
    n = n_of(1.0)
    out, phase = [], 0.0
    for i in range(n):
        f = 220 + 18 * math.sin(TAU * 6 * i / RATE)
        phase = (phase + f / RATE) % 1.0
        out.append((2 * phase - 1) * 0.5 + math.sin(TAU * 3 * phase) * 0.3)
    return lowpass(out, 2500, loop=True)


def fireball():
    n = n_of(0.9)
    rise = tone(0, 0.9, "saw", 0.4, power=1, attack=0.2, sweep=lambda t: 120 + 500 * t)
    crackle = noise_burst(0.9, 7, lambda i: 800 + 2500 * i / n, power=1.2, vol=0.8)
    return mix(lowpass(rise, 1500), crackle)


def footstep():
    return mix(tone(70, 0.14, power=4), noise_burst(0.08, 8, 900, power=3, vol=0.6))


def transform():
    whirr = tone(0, 1.1, "saw", 0.35, power=0.6, attack=0.05, sweep=lambda t: 150 + 700 * t * (1 - 0.5 * t))
    clanks = []
    for k, at in enumerate((0.15, 0.45, 0.8, 1.0)):
        clanks += [0.0] * (n_of(at) - len(clanks))
        clanks += hit()
    return mix(lowpass(whirr, 2000), [s * 0.7 for s in clanks])


def click():
    return tone(1200, 0.04, "triangle", 0.8, power=3, attack=0.001)


def engine_loop(base):
    # An engine's drone over two seconds: every part runs whole cycles in it (the half-speed rumble
    # too), and the filter is run round the loop, so its end meets its start.
    n = n_of(2.0)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(TAU * base * t) * 0.6 + (2 * ((base * 2 * t) % 1) - 1) * 0.3 + math.sin(TAU * base * 0.5 * t) * 0.3
        out.append(v)
    return lowpass(out, 900, loop=True)


def hiss_loop(seconds, seed, cutoff, vol):
    """Steady filtered noise for a loop: no fade at either end, the filter run round the loop."""
    nz = Noise(seed)
    return lowpass([nz() * vol for _ in range(n_of(seconds))], cutoff, loop=True)


def jet_flyby():
    # Roar swelling and fading as the jet passes, its pitch dropping past the listener.
    n = n_of(3.0)
    nz = Noise(13)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        swell = math.exp(-((t - 0.45) / 0.22) ** 2)
        phase = (phase + (180 - 90 * t) / RATE) % 1.0
        out.append((nz() * 0.7 + (2 * phase - 1) * 0.3) * swell)
    return lowpass(out, lambda i: 600 + 2500 * math.exp(-((i / n - 0.45) / 0.2) ** 2))


def note_freq(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def arpeggio(notes, step, wave="triangle", hold=0.6):
    out = []
    for k, st in enumerate(notes):
        start = n_of(k * step)
        t = tone(note_freq(st), hold, wave, 0.5, power=1.5)
        out += [0.0] * (start + len(t) - len(out))
        for i, s in enumerate(t):
            out[start + i] += s
    return out


def win_sting():
    return arpeggio([3, 7, 10, 15, 19, 22, 27], 0.12, hold=0.9)


def lose_sting():
    return arpeggio([3, 2, -2, -6, -9], 0.28, "saw", hold=0.7)


EFFECTS = {
    "shot": gunshot, "enemyShot": enemy_shot, "hit": hit, "explosion": explosion, "stomp": stomp,
    "kick": kick, "laser": laser, "fireball": fireball, "footstep": footstep, "transform": transform,
    "click": click, "levelComplete": win_sting, "levelFailed": lose_sting, "carEngine": lambda: engine_loop(55),
    "jetEngine": lambda: mix(engine_loop(110), hiss_loop(2.0, 12, 2500, 0.4)),
    "jetflyby": lambda: jet_flyby(),
}

# Spoken cues: kills, and the level's start, win and loss.
VOICE = {
    "voiceEnemyDown": "Enemy down!",
    "voiceTargetDestroyed": "Target destroyed.",
    "voiceGreatShot": "Great shot!",
    "voiceKeepMoving": "Keep moving, more hostiles ahead.",
    "voiceMissionStart": "Mission start. Destroy all enemies.",
    "voiceMissionFailed": "Mission failed.",
}


def speak(text):
    wav = subprocess.run(["espeak-ng", "-v", "en-us", "-s", "150", "-p", "35", "--stdout", text],
                         check=True, capture_output=True).stdout
    # espeak-ng writes 22050 Hz mono 16-bit with a streaming header; take the samples after "data".
    at = wav.index(b"data") + 8
    raw = wav[at:]
    raw = raw[: len(raw) // 2 * 2]
    samples = [s / 32768 for (s,) in struct.iter_unpack("<h", raw)]
    # A light ring modulation gives the voice its radio-robot edge.
    ringed = [s * (0.75 + 0.25 * math.sin(TAU * 55 * i / RATE)) for i, s in enumerate(samples)]
    return trim(radio_compress(ringed))


def trim(samples, floor=0.02):
    """Cuts the silence the speaker leaves before and after the line (the cue comes at once)."""
    top = max((abs(s) for s in samples), default=0)
    loud = [i for i, s in enumerate(samples) if abs(s) > floor * top]
    if not loud:
        return samples
    return samples[max(0, loud[0] - n_of(0.02)): loud[-1] + n_of(0.05)]


def radio_compress(samples, attack=0.002, release=0.08, threshold=0.12, ratio=6.0):
    """Evens out the voice like a radio: syllables above `threshold` (of the peak) are turned down
    by `ratio`, so that after normalising the whole line sits near the loudness of the gunfire it
    has to cut through."""
    top = max((abs(s) for s in samples), default=0) or 1
    a_att = 1 - math.exp(-1 / (attack * RATE))
    a_rel = 1 - math.exp(-1 / (release * RATE))
    level, out = 0.0, []
    for s in samples:
        x = abs(s) / top
        level += (a_att if x > level else a_rel) * (x - level)
        gain = 1.0 if level <= threshold else (threshold + (level - threshold) / ratio) / level
        out.append(s * gain)
    return [math.tanh(s * 2.5) for s in out]


def main(args):
    for name, make in EFFECTS.items():
        write(name, make())
    for name, score in music.SCORES.items():
        write_music(name, score())
    if "--no-voice" not in args:
        if not shutil.which("espeak-ng"):
            sys.exit("gen_sounds: espeak-ng is needed for the voice lines (apt-get install espeak-ng), or pass --no-voice")
        for name, text in VOICE.items():
            write(name, speak(text), peak=0.98)
    if "--check" in args:
        stale = [f for f, data in FILES.items() if not (OUT / f).exists() or (OUT / f).read_bytes() != data]
        for f in stale:
            print(f"differs: assets/sounds/{f} (run python3 tools/gen_sounds.py)")
        return 1 if stale else 0
    OUT.mkdir(parents=True, exist_ok=True)
    for f, data in FILES.items():
        (OUT / f).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
