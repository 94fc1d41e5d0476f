#!/usr/bin/env python3
"""Builds the game's sounds (assets/sounds/<name>.wav with <name>.json beside it): effects and
music from a small synthesiser here, voice-over cues spoken by espeak-ng.

    python3 tools/gen_sounds.py            # everything (needs espeak-ng for the voice lines)
    python3 tools/gen_sounds.py --no-voice # effects and music only

Mono, 16-bit, 22050 Hz; the same input gives the same bytes. Music loops are whole bars so that
they loop without a seam.
"""
import json
import math
import pathlib
import random
import shutil
import struct
import subprocess
import sys

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sounds"
RATE = 22050
TAU = 2 * math.pi


def write(name, samples, peak=0.9):
    top = max((abs(s) for s in samples), default=0) or 1
    gain = peak / top
    data = b"".join(struct.pack("<h", int(max(-1, min(1, s * gain)) * 32767)) for s in samples)
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    (OUT / f"{name}.wav").write_bytes(head + b"data" + struct.pack("<I", len(data)) + data)
    (OUT / f"{name}.json").write_text(json.dumps({"wav": f"{name}.wav"}) + "\n")


def n_of(seconds):
    return int(seconds * RATE)


class Noise:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def __call__(self):
        return self.r.uniform(-1, 1)


def lowpass(samples, cutoff):
    """One-pole low pass; `cutoff` in Hz, or a function of the sample index."""
    out, y = [], 0.0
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
    return lowpass(out, 2500)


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
    # An engine's drone: whole cycles only, so the loop has no seam.
    n = n_of(1.0)
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(TAU * base * t) * 0.6 + (2 * ((base * 2 * t) % 1) - 1) * 0.3 + math.sin(TAU * base * 0.5 * t) * 0.3
        out.append(v)
    return lowpass(out, 900)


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


# ---------------------------------------------------------------- music

def sequence(bpm, bars, bass, chords, drums, lead=None, seed=9):
    """Four beats a bar. `bass` and `lead`: a semitone (from A4) or None per eighth note;
    `chords`: one triad per bar; `drums`: a string per eighth, k kick, s snare, h hat."""
    beat = 60 / bpm
    eighth = beat / 2
    n = n_of(bars * 4 * beat)
    out = [0.0] * n
    nz = Noise(seed)

    def put(samples, at, vol):
        start = n_of(at)
        for i, s in enumerate(samples):
            j = (start + i) % n   # tails wrap round, so the loop joins cleanly
            out[j] += s * vol

    for e in range(bars * 8):
        at = e * eighth
        b = bass[e % len(bass)]
        if b is not None:
            put(lowpass(tone(note_freq(b - 24), eighth * 0.95, "saw", 1, power=0.8), 700), at, 0.35)
        if lead:
            l = lead[e % len(lead)]
            if l is not None:
                put(tone(note_freq(l), eighth * 1.5, "square", 1, power=1.2), at, 0.08)
        d = drums[e % len(drums)]
        if d == "k":
            put(tone(55, 0.18, power=3, sweep=lambda t: 120 - 70 * t), at, 0.8)
        elif d == "s":
            put(lowpass([nz() * env(i, n_of(0.15), 0.001, 2.5) for i in range(n_of(0.15))], 4000), at, 0.35)
        elif d == "h":
            put([nz() * env(i, n_of(0.04), 0.001, 3) for i in range(n_of(0.04))], at, 0.12)
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for st in chord:
            put(tone(note_freq(st - 12), 4 * beat, "triangle", 1, power=0.7, attack=0.05), bar * 4 * beat, 0.07)
    return out


def menu_music():
    # Calm: A minor, F, C, G at 96 bpm.
    bass = [0, None, 0, None, -4, None, -4, None, 3, None, 3, None, -2, None, -2, None]
    chords = [(0, 3, 7), (-4, 0, 3), (3, 7, 10), (-2, 2, 5)]
    return sequence(96, 4, bass * 2, chords, "k-h-s-h-k-h-s-h-")


def level_music():
    # Driving: E minor riff at 132 bpm.
    bass = [-5, -5, 7, -5, -5, 5, -5, 2]
    chords = [(-5, -2, 2), (-9, -5, -2), (-12, -9, -5), (-7, -3, 0)]
    lead = [7, None, 10, None, 12, 10, 7, None, 5, None, 7, None, 2, None, None, None]
    return sequence(132, 4, bass, chords, "khshkhsh", lead)


def boss_music():
    # Heavy: D minor with a tritone, 144 bpm, double kicks.
    bass = [-7, -7, -7, -1, -7, -7, 0, -2]
    chords = [(-7, -4, 0), (-1, 2, 5), (-7, -4, 0), (-2, 1, 5)]
    lead = [5, 4, 5, 11, 5, 4, 2, None]
    return sequence(144, 4, bass, chords, "kkskkhsk", lead, seed=11)


EFFECTS = {
    "shot": gunshot, "enemyShot": enemy_shot, "hit": hit, "explosion": explosion, "stomp": stomp,
    "kick": kick, "laser": laser, "fireball": fireball, "footstep": footstep, "transform": transform,
    "click": click, "levelComplete": win_sting, "levelFailed": lose_sting, "carEngine": lambda: engine_loop(55),
    "jetEngine": lambda: mix(engine_loop(110), noise_burst(1.0, 12, 2500, power=0, vol=0.4)),
    "jetflyby": lambda: jet_flyby(), "menuMusic": menu_music, "levelMusic": level_music, "bossMusic": boss_music,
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
    return [s * (0.75 + 0.25 * math.sin(TAU * 55 * i / RATE)) for i, s in enumerate(samples)]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in EFFECTS.items():
        write(name, make())
    if "--no-voice" in sys.argv:
        return
    if not shutil.which("espeak-ng"):
        sys.exit("gen_sounds: espeak-ng is needed for the voice lines (apt-get install espeak-ng), or pass --no-voice")
    for name, text in VOICE.items():
        write(name, speak(text), peak=0.8)


if __name__ == "__main__":
    main()
