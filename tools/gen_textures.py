#!/usr/bin/env python3
"""Builds the tiling textures of the ground and walls (assets/textures/<Name>.png and .json) from
seeded noise, byte for byte the same each time.

    python3 tools/gen_textures.py
    python3 tools/gen_textures.py --check    # exit 1 when a file differs from what it would write

Textures are greyish detail that the material's colour tints; each tiles seamlessly.
"""
import json
import math
import pathlib
import random
import sys

import generated
from pngenc import png_bytes
from format_json import mark

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "textures"
SIZE = 128


def png(path, pixels):
    path.write_bytes(png_bytes(pixels))


def noise_grid(seed, cells):
    rnd = random.Random(seed)
    return [[rnd.random() for _ in range(cells)] for _ in range(cells)]


def value_noise(grid, x, y):
    """Smooth noise that wraps around the grid, so the texture tiles."""
    cells = len(grid)
    gx, gy = x * cells, y * cells
    x0, y0 = int(gx) % cells, int(gy) % cells
    x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
    fx, fy = gx - int(gx), gy - int(gy)
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * fx
    b = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * fx
    return a + (b - a) * fy


def fractal(seed, x, y, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        if (seed, o) not in GRIDS:
            GRIDS[(seed, o)] = noise_grid(seed * 31 + o, 4 << o)
        grid = GRIDS[(seed, o)]
        total += value_noise(grid, x, y) * amp
        norm += amp
        amp *= 0.5
    return total / norm


GRIDS = {}


def clamp(v):
    return max(0, min(255, int(v)))


def texture(name, shade, tile):
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            r, g, b = shade(i / SIZE, j / SIZE)
            row += [clamp(r), clamp(g), clamp(b)]
        rows.append(row)
    png(OUT / f"{name}.png", rows)
    (OUT / f"{name}.json").write_text(json.dumps(mark({"png": f"{name}.png", "tile": tile}, "gen_textures.py")) + "\n")


def sand(x, y):
    n = fractal(1, x, y)
    ripple = 0.5 + 0.5 * math.sin((y + 0.15 * fractal(2, x, y)) * math.pi * 2 * 6)
    v = 200 + (n - 0.5) * 70 + ripple * 14
    return v, v * 0.97, v * 0.92


def stone(x, y):
    # Courses of blocks with dark mortar, each block its own shade.
    rows, cols = 4, 2
    ry = y * rows
    row = int(ry)
    cx = x * cols + (0.5 if row % 2 else 0)
    col = int(cx) % cols
    fx, fy = cx - int(cx), ry - row
    mortar = fx < 0.04 or fx > 0.96 or fy < 0.06 or fy > 0.94
    block = random.Random(row * 7 + col).random()
    n = fractal(3, x, y)
    v = (120 if mortar else 190 + (block - 0.5) * 50) + (n - 0.5) * 60
    return v, v * 0.98, v * 0.95


def asphalt(x, y):
    n = fractal(4, x, y, octaves=5)
    speck = random.Random(int(x * SIZE) * 1000 + int(y * SIZE)).random()
    v = 170 + (n - 0.5) * 50 + (30 if speck > 0.97 else 0)
    return v, v, v * 1.02


def panel(x, y):
    # Metal plates with seams and rivets.
    fx, fy = (x * 2) % 1, (y * 2) % 1
    seam = fx < 0.03 or fy < 0.03
    rivet = min(math.hypot(fx - a, fy - b) for a in (0.1, 0.9) for b in (0.1, 0.9)) < 0.03
    n = fractal(5, x, y)
    v = (130 if seam else 215 if rivet else 195) + (n - 0.5) * 30
    return v, v, v * 1.03


def grass(x, y):
    n = fractal(6, x, y, octaves=5)
    blade = random.Random(int(x * SIZE) * 977 + int(y * SIZE)).random()
    v = 180 + (n - 0.5) * 80 + (blade - 0.5) * 30
    return v * 0.9, v, v * 0.8


def sea(x, y):
    # Crossing swells with bright crests and a little foam.
    a = math.sin((x * 3 + y * 2) * 2 * math.pi + 2 * fractal(8, x, y))
    b = math.sin((x * -2 + y * 5) * 2 * math.pi + 1.5 * fractal(9, x, y))
    crest = max(0.0, a + b - 1.1)
    v = 185 + 35 * (a + b) / 2 + 90 * crest + (fractal(10, x, y, octaves=5) - 0.5) * 30
    return v * 0.92, v * 0.97, v


# ---------------------------------------------------------------- robot skins
# Patterns that the shop's skins paint over the robot, its jet and its car (in the model's own
# metres, so they ride along with it); light on the whole, so the skin's colour stays its own.

def wrap(d):
    """Distance on a picture that tiles: the shorter way round."""
    d = abs(d) % 1
    return min(d, 1 - d)


def skin_steel(x, y):
    v = 228 + (fractal(21, x * 0.25, y * 6) - 0.5) * 40
    return v - 60 if (y * 4) % 1 < 0.02 else v


def skin_stripes(x, y):
    t = (x + y) % 1
    band = abs(t - 0.3) < 0.09 or abs(t - 0.52) < 0.04
    return 130 if band else 235 + (fractal(22, x, y) - 0.5) * 16


def skin_hex(x, y):
    # a honeycomb of cells 1/4 of the picture across, their walls dark
    best, second = 9.0, 9.0
    for i in range(-1, 6):
        for j in range(-1, 9):
            cx = (i + (0.5 if j % 2 else 0)) / 4
            cy = j * 0.866 / 4 / 0.866 / 2
            d = math.hypot(wrap(x - cx), wrap(y - cy) * 1.0)
            if d < best:
                best, second = d, best
            elif d < second:
                second = d
    return 120 if second - best < 0.012 else 232


def skin_camo(x, y):
    n = fractal(23, x, y, octaves=3)
    m = fractal(24, x, y, octaves=3)
    return 120 if n > 0.58 else 175 if m > 0.55 else 238


def skin_flame(x, y):
    tongue = 0.35 + 0.18 * math.sin(x * 2 * math.pi * 4) + 0.08 * math.sin(x * 2 * math.pi * 9 + 1.3)
    edge = 1 - y - tongue
    return 238 if edge > 0.04 else 150 if edge > -0.02 else 205 + (fractal(25, x, y) - 0.5) * 20


def skin_circuit(x, y):
    fx, fy = (x * 8) % 1, (y * 8) % 1
    cell = random.Random(int(x * 8) * 31 + int(y * 8)).random()
    trace = (cell < 0.5 and abs(fy - 0.5) < 0.06) or (cell >= 0.5 and abs(fx - 0.5) < 0.06)
    pad = math.hypot(fx - 0.5, fy - 0.5) < 0.16 and cell > 0.8
    return 135 if trace or pad else 236


def skin_carbon(x, y):
    u, v = (x * 16) % 1, (y * 16) % 1
    over = (int(x * 16) + int(y * 16)) % 2 == 0
    t = u if over else v
    return 150 + 80 * math.sin(math.pi * t)


def skin_frost(x, y):
    # cracks between crystals: where the two nearest seeds are nearly as far
    rnd = random.Random(26)
    seeds = [(rnd.random(), rnd.random()) for _ in range(14)]
    d = sorted(math.hypot(wrap(x - a), wrap(y - b)) for a, b in seeds)
    return 140 if d[1] - d[0] < 0.015 else 232 - 40 * d[0]


def skin_digital(x, y):
    cell = random.Random(int(x * 16) * 97 + int(y * 16) * 13 + 5).random()
    big = fractal(27, int(x * 8) / 8, int(y * 8) / 8, octaves=2)
    return 125 if big > 0.6 else 180 if cell > 0.7 else 238


SKIN_PATTERNS = {"SkinSteel": skin_steel, "SkinStripes": skin_stripes, "SkinHex": skin_hex, "SkinCamo": skin_camo,
                 "SkinFlame": skin_flame, "SkinCircuit": skin_circuit, "SkinCarbon": skin_carbon,
                 "SkinFrost": skin_frost, "SkinDigital": skin_digital}


def grey(shade):
    return lambda x, y: (lambda v: (v, v, v))(shade(x, y))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, shade in SKIN_PATTERNS.items():
        texture(name, grey(shade), 1.2)
    texture("Sand", sand, 6)
    texture("Stone", stone, 4)
    texture("Asphalt", asphalt, 8)
    texture("Panel", panel, 3)
    texture("Grass", grass, 5)
    texture("Sea", sea, 14)


if __name__ == "__main__":
    sys.exit(generated.run(main, sys.argv[1:], "gen_textures.py"))
