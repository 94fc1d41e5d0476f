"""The game's music: a small stereo synthesiser and the four scores it plays (menu, day levels,
night levels, boss). tools/gen_sounds.py writes them; this file only makes the samples.

A score is a list of sections (intro, A, B, a section in another key or rhythm, ...), each some
bars of chords with patterns for the bass, an arpeggio, a lead and the drums. Everything placed
in a track wraps round its end, and the echo runs round the loop too, so the last sample runs on
into the first: the tracks loop without a seam.
"""
import math
import random

RATE = 44100
TAU = 2 * math.pi


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


class Track:
    """Two channels of float samples, `seconds` long, that everything wraps round."""

    def __init__(self, seconds):
        self.n = int(seconds * RATE)
        self.left = [0.0] * self.n
        self.right = [0.0] * self.n
        self.send_l = [0.0] * self.n   # what goes to the echo
        self.send_r = [0.0] * self.n

    def put(self, samples, at, vol=1.0, pan=0.0, echo=0.0):
        """Adds mono `samples` from `at` seconds, panned -1 (left) to 1 (right) by a constant-power
        law; `echo` is how much of it also feeds the echo."""
        gl = vol * math.cos((pan + 1) * math.pi / 4)
        gr = vol * math.sin((pan + 1) * math.pi / 4)
        n, L, R = self.n, self.left, self.right
        start = int(at * RATE) % n
        end = start + len(samples)
        # the part before the end of the track, then the part that wraps round to its start
        first = min(end, n) - start
        for i in range(first):
            s = samples[i]
            L[start + i] += s * gl
            R[start + i] += s * gr
        for i in range(first, len(samples)):
            j = (start + i) % n
            L[j] += samples[i] * gl
            R[j] += samples[i] * gr
        if echo:
            el, er = gl * echo, gr * echo
            SL, SR = self.send_l, self.send_r
            for i in range(len(samples)):
                j = (start + i) % n
                SL[j] += samples[i] * el
                SR[j] += samples[i] * er

    def ping_pong(self, seconds, feedback):
        """A stereo echo that bounces between the sides, run twice round the loop so that its tail
        at the end carries on at the start."""
        d = int(seconds * RATE)
        n = self.n
        yl, yr = [0.0] * n, [0.0] * n
        SL, SR = self.send_l, self.send_r
        for _ in range(2):
            for i in range(n):
                k = i - d   # negative indices wrap round: the loop's end feeds its start
                yl[i] = feedback * (SR[k] + yr[k])
                yr[i] = feedback * (SL[k] + yl[k])
        L, R = self.left, self.right
        for i in range(n):
            L[i] += yl[i]
            R[i] += yr[i]

    def finish(self, peak):
        """Soft-limits the mix and scales it to `peak`; returns interleaved stereo samples."""
        out = []
        top = 0.0
        for a, b in zip(self.left, self.right):
            top = max(top, abs(a), abs(b))
        drive = 1.6 / (top or 1)
        norm = peak / math.tanh(1.6)
        for a, b in zip(self.left, self.right):
            out.append(math.tanh(a * drive) * norm)
            out.append(math.tanh(b * drive) * norm)
        return out


# ---------------------------------------------------------------- instruments
# Each returns mono samples; the same call returns the same samples, so they are cached.

CACHE = {}


def cached(fn):
    def wrapper(*args):
        key = (fn.__name__,) + args
        if key not in CACHE:
            CACHE[key] = fn(*args)
        return CACHE[key]
    return wrapper


def adsr(i, n, attack, release):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * RATE)) if release > 0 else 1.0
    return a * r


@cached
def pad(freq, seconds, bright=1.0):
    """Three slightly detuned saws through a soft low pass: a warm chord voice."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phases = [0.0, 0.33, 0.67]
    detune = [1.0, 1.004, 0.996]
    cut = 1 - math.exp(-TAU * 900 * bright / RATE)
    y = 0.0
    for i in range(n):
        v = 0.0
        for k in range(3):
            phases[k] = (phases[k] + freq * detune[k] / RATE) % 1.0
            v += 2 * phases[k] - 1
        y += cut * (v / 3 - y)
        out[i] = y * adsr(i, n, 0.35, 0.6)
    return out


@cached
def bass(freq, seconds, growl=1.0):
    """A saw with a sine an octave down, its filter closing after the attack."""
    n = int(seconds * RATE)
    out = [0.0] * n
    p1 = p2 = 0.0
    y = 0.0
    for i in range(n):
        p1 = (p1 + freq / RATE) % 1.0
        p2 = (p2 + freq * 0.5 / RATE) % 1.0
        t = i / RATE
        cut = 1 - math.exp(-TAU * (250 + 1400 * growl * math.exp(-t * 14)) / RATE)
        y += cut * ((2 * p1 - 1) - y)
        out[i] = (y * 0.7 + math.sin(TAU * p2) * 0.6) * adsr(i, n, 0.004, 0.03)
    return out


@cached
def pluck(freq, seconds, seed=1):
    """A plucked string (a burst of noise round a tuned delay, softened each pass)."""
    n = int(seconds * RATE)
    period = max(2, int(RATE / freq))
    rnd = random.Random(seed * 7919 + period)
    line = [rnd.uniform(-1, 1) for _ in range(period)]
    out = [0.0] * n
    for i in range(n):
        j = i % period
        v = line[j]
        line[j] = 0.497 * (v + line[(j + 1) % period])
        out[i] = v * adsr(i, n, 0.001, 0.05)
    return out


@cached
def lead(freq, seconds, wave="pulse"):
    """A singing lead: a pulse (or a soft triangle) whose vibrato comes in after the attack."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    y = 0.0
    cut = 1 - math.exp(-TAU * 2600 / RATE)
    for i in range(n):
        t = i / RATE
        vib = 1 + 0.006 * math.sin(TAU * 5.5 * t) * min(1.0, max(0.0, (t - 0.15) * 4))
        phase = (phase + freq * vib / RATE) % 1.0
        if wave == "pulse":
            v = 1.0 if phase < 0.3 else -1.0
        else:
            v = 4 * abs(phase - 0.5) - 1
        y += cut * (v - y)
        out[i] = y * adsr(i, n, 0.015, 0.12)
    return out


@cached
def bell(freq, seconds):
    """Two inharmonic sines ringing down: the night's glassy bell."""
    n = int(seconds * RATE)
    return [(math.sin(TAU * freq * i / RATE) + 0.4 * math.sin(TAU * freq * 2.76 * i / RATE) * math.exp(-i / RATE * 6))
            * math.exp(-i / RATE * 2.2) * adsr(i, n, 0.002, 0.05) for i in range(n)]


@cached
def drum(kind, seed=3):
    rnd = random.Random(seed)
    if kind == "k":   # kick: a falling sine with a click
        n = int(0.32 * RATE)
        out, phase = [], 0.0
        for i in range(n):
            t = i / RATE
            phase += (48 + 110 * math.exp(-t * 28)) / RATE
            out.append(math.sin(TAU * phase) * math.exp(-t * 9) + (rnd.uniform(-1, 1) * 0.3 if i < 60 else 0))
        return out
    if kind == "s":   # snare: a tone and a noise tail
        n = int(0.22 * RATE)
        out, y = [], 0.0
        for i in range(n):
            t = i / RATE
            y += 0.5 * (rnd.uniform(-1, 1) - y)
            out.append(y * math.exp(-t * 16) + math.sin(TAU * 190 * t) * math.exp(-t * 30) * 0.6)
        return out
    if kind == "c":   # clap: three quick bursts
        n = int(0.2 * RATE)
        out, y = [], 0.0
        for i in range(n):
            t = i / RATE
            y += 0.6 * (rnd.uniform(-1, 1) - y)
            burst = max(math.exp(-((t - d) * 200) ** 2) for d in (0.0, 0.012, 0.024))
            out.append(y * (burst + math.exp(-t * 20) * 0.5))
        return out
    if kind in "ho":  # closed or open hat: high noise
        n = int((0.05 if kind == "h" else 0.25) * RATE)
        out, prev = [], 0.0
        decay = 70 if kind == "h" else 14
        for i in range(n):
            v = rnd.uniform(-1, 1)
            out.append((v - prev) * math.exp(-i / RATE * decay) * 0.7)
            prev = v
        return out
    if kind == "t":   # tom
        n = int(0.35 * RATE)
        out, phase = [], 0.0
        for i in range(n):
            t = i / RATE
            phase += (90 + 60 * math.exp(-t * 12)) / RATE
            out.append(math.sin(TAU * phase) * math.exp(-t * 8))
        return out
    raise ValueError(kind)


# ---------------------------------------------------------------- scores

class Section:
    """`bars` bars of the chord list (one triad a bar, semitones from A4, before `key`); patterns
    are strings or lists of sixteenths; None leaves an instrument out."""

    def __init__(self, name, bars, chords, key=0, bass=None, arp=None, lead=None, drums=None, pad=True,
                 bells=None, half_time=False):
        self.name, self.bars, self.chords, self.key = name, bars, chords, key
        self.bass, self.arp, self.lead, self.drums = bass, arp, lead, drums
        self.pad, self.bells, self.half_time = pad, bells, half_time


def render(bpm, sections, mix):
    """Plays the sections in turn; `mix` sets each instrument's (volume, pan, echo)."""
    bar = 240.0 / bpm
    sixteenth = bar / 16
    total = sum(s.bars for s in sections) * bar
    track = Track(total)
    at = 0.0
    for sec in sections:
        for b in range(sec.bars):
            chord = [c + sec.key for c in sec.chords[b % len(sec.chords)]]
            root = chord[0]
            start = at + b * bar
            if sec.pad:
                vol, pan, echo = mix["pad"]
                for k, st in enumerate(chord):
                    track.put(pad(note(st - 12), bar * 1.05), start, vol, pan + (k - 1) * 0.5, echo)
            if sec.bass:
                vol, pan, echo = mix["bass"]
                for i, step in enumerate(sec.bass):
                    if step is None or step == ".":
                        continue
                    offset = int(step) if not isinstance(step, str) else {"r": 0, "o": 12, "f": 7, "m": 3, "t": 6}[step]
                    track.put(bass(note(root - 24 + offset), sixteenth * 1.8), start + i * sixteenth, vol, pan, echo)
            if sec.arp:
                vol, pan, echo = mix["arp"]
                tones = chord + [chord[0] + 12, chord[1] + 12]
                for i, step in enumerate(sec.arp):
                    if step == ".":
                        continue
                    st = tones[int(step) % len(tones)]
                    track.put(pluck(note(st), sixteenth * 3, i), start + i * sixteenth, vol,
                              pan + (0.35 if i % 2 else -0.35), echo)
            if sec.bells:
                vol, pan, echo = mix["bells"]
                for i, step in enumerate(sec.bells):
                    if step == ".":
                        continue
                    st = chord[int(step) % 3] + 12
                    track.put(bell(note(st), 1.6), start + i * sixteenth, vol, pan - 0.5 + (int(step) % 3) * 0.5, echo)
            if sec.lead:
                vol, pan, echo, wave = mix["lead"]
                melody = sec.lead[b % len(sec.lead)]
                for i, (st, length) in enumerate(melody):
                    if st is None:
                        continue
                    pos = sum(l for _, l in melody[:i])
                    track.put(lead(note(st + sec.key), sixteenth * length, wave), start + pos * sixteenth, vol, pan, echo)
            if sec.drums:
                for i, hit in enumerate(sec.drums):
                    if hit == ".":
                        continue
                    vol, pan, echo = mix["drum_" + hit]
                    track.put(drum(hit, 3 + (i % 4)), start + i * sixteenth, vol, pan, echo)
        at += sec.bars * bar
    track.ping_pong(sixteenth * 3, mix["echo_feedback"])
    # Peaks at -6 dB: the music sits under the effects and the voice, at about their old loudness.
    return track.finish(0.5)


# Chords are triads, semitones from A4. Melodies: one list of (semitone or None, sixteenths) a bar.

def menu_score():
    # Calm and wide, 96 bpm: A minor to C, then a lift to B minor for the last sections.
    Am, F, C, G, Dm, E = (0, 3, 7), (-4, 0, 3), (3, 7, 10), (-2, 2, 5), (-7, -4, 0), (-5, -1, 2)
    arp = "0.1.2.1.3.2.1.2."
    melody = [[(12, 6), (10, 2), (7, 8)], [(8, 4), (7, 4), (3, 8)], [(7, 6), (5, 2), (3, 4), (5, 4)],
              [(2, 12), (None, 4)]]
    melody_b = [[(15, 4), (14, 4), (12, 8)], [(10, 4), (12, 4), (14, 8)], [(12, 6), (10, 2), (8, 8)],
                [(7, 16)]]
    beat = "k...h...s...h.k.k...h...s...h..h"[:16]
    secs = [
        Section("intro", 4, [Am, F, C, G], arp=None, drums=None),
        Section("A", 10, [Am, F, C, G], bass="r...r...f...r...", arp=arp, lead=melody, drums=beat),
        Section("B", 8, [F, G, Am, Am, F, G, E, E], bass="r.r.f.r.r.r.o.r.", arp="0.2.1.3.2.4.3.1.",
                lead=melody_b, drums="k...h.h.s...h.h."),
        Section("breakdown", 4, [Dm, F, C, E], arp="0...1...2...3...", drums=None),
        Section("A up", 8, [Am, F, C, G], key=2, bass="r...r...f...r...", arp=arp, lead=melody, drums=beat),
        Section("outro", 4, [Am, F, G, E], arp="0.1.2.1.3.2.1.2.", drums="k.......s.......")]
    mix = {"pad": (0.16, 0, 0.2), "bass": (0.32, 0, 0), "arp": (0.12, 0, 0.5), "lead": (0.13, 0.15, 0.45, "tri"),
           "bells": (0.1, 0, 0.5), "drum_k": (0.5, 0, 0), "drum_s": (0.22, 0.05, 0.15), "drum_h": (0.08, 0.35, 0),
           "drum_o": (0.07, -0.3, 0), "drum_c": (0.2, 0, 0.2), "drum_t": (0.3, -0.2, 0.1), "echo_feedback": 0.38}
    return render(96, secs, mix)


def level_score():
    # Driving, 128 bpm in E minor; a B section over C and D, a half-time bridge, then up to F# minor.
    Em, C, D, Bm, Am, G = (-5, -2, 2), (-9, -5, -2), (-7, -3, 0), (2, 5, 9), (0, 3, 7), (-2, 2, 5)
    riff = "r.rr.r.or.rr.fr."
    melody = [[(7, 3), (10, 3), (12, 2), (10, 4), (7, 4)], [(5, 4), (7, 4), (2, 8)],
              [(7, 3), (10, 3), (12, 2), (14, 4), (12, 4)], [(10, 8), (None, 8)]]
    melody_b = [[(14, 8), (12, 4), (10, 4)], [(12, 8), (10, 4), (9, 4)], [(10, 6), (9, 2), (7, 8)],
                [(9, 16)]]
    drums = "k.h.s.h.k.hks.hh"
    secs = [
        Section("intro", 4, [Em, Em, C, D], bass="r.......r.......", drums="k...k...k...k..."),
        Section("A", 12, [Em, C, D, Bm], bass=riff, arp="0.1.2.1.0.1.2.3.", lead=melody, drums=drums),
        Section("B", 8, [C, D, Em, Em, Am, C, D, D], bass="r.r.r.r.o.r.r.f.", arp="0.2.4.2.1.3.4.3.",
                lead=melody_b, drums="k.h.c.h.k.hkc.hh"),
        Section("bridge", 8, [Am, Em, C, D], bass="r...........r...", arp="0...2...1...3...",
                drums="k.......s.......", pad=True),
        Section("A up", 12, [Em, C, D, Bm], key=2, bass=riff, arp="0.1.2.1.0.1.2.3.", lead=melody,
                drums="k.hhs.h.k.hks.ho"),
        Section("turn", 6, [C, D, Em, D, C, D], bass="r.r.r.r.r.r.r.r.", drums="k.k.s.k.k.k.s.tt")]
    mix = {"pad": (0.12, 0, 0.15), "bass": (0.36, 0, 0), "arp": (0.1, 0, 0.4), "lead": (0.11, -0.1, 0.35, "pulse"),
           "bells": (0.1, 0, 0.5), "drum_k": (0.6, 0, 0), "drum_s": (0.3, 0.05, 0.1), "drum_h": (0.1, 0.4, 0),
           "drum_o": (0.09, 0.4, 0), "drum_c": (0.26, -0.05, 0.15), "drum_t": (0.35, -0.3, 0.1),
           "echo_feedback": 0.3}
    return render(128, secs, mix)


def night_score():
    # Dark and sparse, 104 bpm in D minor: bells over a low pulse, a tense B section, then a
    # section a minor third up with a broken beat.
    Dm, Bb, Gm, A, F, C = (-7, -4, 0), (-11, -7, -4), (-14, -11, -7), (0, 4, 7), (-4, 0, 3), (3, 7, 10)
    bells = "0.......2...1..."
    melody = [[(5, 8), (3, 4), (1, 4)], [(0, 12), (None, 4)], [(5, 6), (7, 2), (8, 8)], [(7, 16)]]
    secs = [
        Section("intro", 4, [Dm, Bb, Gm, A], bells=bells, drums=None),
        Section("A", 10, [Dm, Bb, Gm, A], bass="r..r..r.r..r..o.", bells=bells, drums="k.....h.s.....h."),
        Section("B", 8, [Bb, C, Dm, Dm, Gm, A, Dm, A], bass="r.r.r.r.r.r.r.r.", bells="0.1.2.1.0.1.2.1.",
                lead=melody, drums="k..kh.h.s..kh.hh"),
        Section("shift", 8, [Dm, Bb, Gm, A], key=3, bass="r...r..rr...r...", arp="0..1..2..1..0...",
                drums="k..h..k.s..h.kh."),
        Section("A again", 8, [Dm, Bb, Gm, A], bass="r..r..r.r..r..o.", bells=bells, lead=melody,
                drums="k.....h.s.....h."),
        Section("fade", 4, [Gm, A, Dm, A], bells="0...............", drums="k...............")]
    mix = {"pad": (0.15, 0, 0.25), "bass": (0.34, 0, 0), "arp": (0.1, 0, 0.5), "lead": (0.1, 0.2, 0.5, "tri"),
           "bells": (0.11, 0, 0.55), "drum_k": (0.55, 0, 0), "drum_s": (0.24, 0.05, 0.25), "drum_h": (0.08, -0.4, 0),
           "drum_o": (0.07, 0.4, 0), "drum_c": (0.2, 0, 0.2), "drum_t": (0.3, -0.2, 0.2), "echo_feedback": 0.42}
    return render(104, secs, mix)


def boss_score():
    # Heavy, 150 bpm in D minor with a tritone riff; a double-time B, a half-time break, then the
    # riff a semitone up.
    Dm, Ab, Bb, A, Gm, Eb = (-7, -4, 0), (-13, -9, -6), (-11, -7, -4), (0, 4, 7), (-14, -11, -7), (-6, -2, 1)
    riff = "rr.rr.t.rr.ro.f."
    melody = [[(5, 2), (4, 2), (5, 2), (11, 2), (5, 2), (4, 2), (2, 4)], [(0, 8), (-1, 8)]]
    secs = [
        Section("intro", 4, [Dm, Dm, Ab, A], bass="r...............", drums="t...t...t...tttt", pad=True),
        Section("A", 16, [Dm, Ab, Dm, A], bass=riff, lead=melody, drums="k.k.s.k.kk.ks.k."),
        Section("B", 12, [Bb, A, Gm, A], bass="rrrrrrrrrrrrrrrr", arp="0121012101210121",
                drums="kkskkhskkkskkhsk"),
        Section("break", 8, [Dm, Eb, Dm, A], bass="r.......r.......", drums="k.......s.......", pad=True),
        Section("A up", 16, [Dm, Ab, Dm, A], key=1, bass=riff, lead=melody, drums="k.k.s.k.kk.ks.kt"),
        Section("turn", 4, [Gm, A, Bb, A], bass="rrrrrrrrrrrrrrrr", drums="kkkkskkkkkkksstt")]
    mix = {"pad": (0.12, 0, 0.1), "bass": (0.38, 0, 0), "arp": (0.1, 0, 0.3), "lead": (0.11, 0.1, 0.3, "pulse"),
           "bells": (0.1, 0, 0.5), "drum_k": (0.6, 0, 0), "drum_s": (0.3, 0.05, 0.1), "drum_h": (0.1, 0.4, 0),
           "drum_o": (0.09, 0.4, 0), "drum_c": (0.26, -0.05, 0.15), "drum_t": (0.36, -0.3, 0.1),
           "echo_feedback": 0.25}
    return render(150, secs, mix)


SCORES = {"menuMusic": menu_score, "levelMusic": level_score, "nightMusic": night_score, "bossMusic": boss_score}
