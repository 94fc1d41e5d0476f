#!/usr/bin/env python3
"""Builds the win screen's pictures (assets/sprites/<Name>.png and .json): the kill targets and
the rewards, drawn from simple shapes, byte for byte the same each time.

    python3 tools/gen_icons.py
    python3 tools/gen_icons.py --check    # exit 1 when a file differs from what it would write

Each icon is a list of shapes painted in order on a transparent square; edit the lists to redraw.
"""
import json
import math
import pathlib
import sys

import generated
from format_json import mark
from pngenc import png_bytes

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sprites"
SIZE = 128
SUB = 3  # samples per pixel along each axis, for smooth edges


def png(path, rgba):
    path.write_bytes(png_bytes(rgba, channels=4))


def inside(shape, x, y):
    kind = shape[0]
    if kind == "rect":
        _, x0, y0, x1, y1 = shape[:5]
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "circle":
        _, cx, cy, r = shape[:4]
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "ring":
        _, cx, cy, r, w = shape[:5]
        d = math.hypot(x - cx, y - cy)
        return r - w <= d <= r
    if kind == "poly":
        pts = shape[1]
        hit = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    raise ValueError(kind)


def draw(shapes):
    """Shapes in 0..100 units, y down; the colour is the shape's last item."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUB):
                for sx in range(SUB):
                    x = (px + (sx + 0.5) / SUB) * 100 / SIZE
                    y = (py + (sy + 0.5) / SUB) * 100 / SIZE
                    colour = None
                    for s in shapes:
                        if inside(s, x, y):
                            colour = s[-1]
                    if colour:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1
            n = SUB * SUB
            a = acc[3] / n
            rgb = [round(c / acc[3] * 255) if acc[3] else 0 for c in acc[:3]]
            row += rgb + [round(a * 255)]
        rows.append(row)
    return rows


STEEL, DARK, RED, ORANGE, YELLOW, BLUE, GREEN, WHITE = (
    (0.62, 0.66, 0.72), (0.18, 0.2, 0.24), (0.85, 0.22, 0.2), (0.97, 0.5, 0.12),
    (1.0, 0.84, 0.25), (0.3, 0.62, 0.95), (0.35, 0.8, 0.4), (0.95, 0.96, 0.98))

ICONS = {
    # Kill targets
    "KillRobots": [("rect", 38, 10, 62, 28, STEEL), ("rect", 44, 16, 56, 20, RED), ("rect", 30, 30, 70, 62, STEEL),
                   ("rect", 18, 32, 28, 58, DARK), ("rect", 72, 32, 82, 58, DARK), ("rect", 34, 64, 46, 92, DARK),
                   ("rect", 54, 64, 66, 92, DARK)],
    "KillTurrets": [("rect", 24, 70, 76, 90, DARK), ("rect", 32, 52, 68, 70, STEEL), ("circle", 50, 48, 18, STEEL),
                    ("rect", 50, 40, 92, 50, DARK), ("circle", 50, 48, 6, RED)],
    "KillTanks": [("rect", 10, 62, 90, 82, DARK), ("circle", 20, 72, 9, STEEL), ("circle", 40, 72, 9, STEEL),
                  ("circle", 60, 72, 9, STEEL), ("circle", 80, 72, 9, STEEL), ("rect", 18, 44, 82, 62, GREEN),
                  ("rect", 34, 30, 62, 46, GREEN), ("rect", 60, 34, 94, 40, DARK)],
    "KillCars": [("poly", [(10, 62), (22, 44), (40, 34), (66, 34), (80, 48), (92, 54), (92, 68), (10, 68)], RED),
                 ("poly", [(30, 46), (42, 38), (52, 38), (52, 48)], WHITE), ("poly", [(56, 38), (64, 38), (74, 48), (56, 48)], WHITE),
                 ("circle", 28, 70, 11, DARK), ("circle", 74, 70, 11, DARK), ("circle", 28, 70, 4, STEEL),
                 ("circle", 74, 70, 4, STEEL)],
    # Rewards of the finished level
    "RewardCar": [("poly", [(8, 64), (20, 46), (40, 36), (66, 36), (82, 50), (94, 56), (94, 70), (8, 70)], ORANGE),
                  ("poly", [(30, 48), (42, 40), (52, 40), (52, 50)], WHITE), ("poly", [(56, 40), (64, 40), (74, 50), (56, 50)], WHITE),
                  ("circle", 26, 72, 11, DARK), ("circle", 76, 72, 11, DARK)],
    "RewardFireball": [("circle", 56, 56, 28, ORANGE), ("circle", 60, 52, 18, YELLOW), ("circle", 63, 49, 8, WHITE),
                       ("poly", [(30, 40), (8, 20), (40, 32)], ORANGE), ("poly", [(34, 64), (6, 60), (32, 54)], ORANGE),
                       ("poly", [(44, 30), (30, 6), (52, 28)], YELLOW)],
    "RewardStomp": [("rect", 30, 8, 70, 30, STEEL), ("rect", 36, 30, 64, 58, STEEL), ("rect", 24, 58, 76, 70, DARK),
                    ("ring", 50, 84, 46, 5, YELLOW), ("ring", 50, 84, 34, 5, ORANGE)],
    "RewardJet": [("poly", [(50, 6), (58, 30), (58, 58), (94, 74), (94, 82), (58, 72), (56, 88), (66, 96), (34, 96),
                            (44, 88), (42, 72), (6, 82), (6, 74), (42, 58), (42, 30)], BLUE),
                  ("poly", [(50, 14), (54, 30), (46, 30)], WHITE)],
    "RewardLaser": [("circle", 18, 50, 12, STEEL), ("rect", 18, 44, 96, 56, (0.4, 0.85, 1.0)), ("rect", 18, 48, 96, 52, WHITE),
                    ("circle", 18, 50, 5, WHITE)],
    "RewardKick": [("rect", 30, 6, 50, 50, STEEL), ("poly", [(30, 50), (50, 50), (88, 66), (88, 84), (30, 84)], DARK),
                   ("ring", 86, 40, 12, 4, YELLOW), ("ring", 92, 22, 8, 3, YELLOW)],
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, shapes in ICONS.items():
        png(OUT / f"{name}.png", draw(shapes))
        (OUT / f"{name}.json").write_text(json.dumps(mark({"texture": f"{name}.png"}, "gen_icons.py")) + "\n")


if __name__ == "__main__":
    sys.exit(generated.run(main, sys.argv[1:], "gen_icons.py"))
