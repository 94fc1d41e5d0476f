#!/usr/bin/env python3
"""Draws the game's own icon, the robot's head: assets/icons/mechshift.svg (the scalable one) and
assets/icons/mechshift-<N>.png for each size of SIZES, all from the one list of shapes below, byte
for byte the same each time. The window shows the 128 pixel one; an install puts every one into
the desktop's icon theme (hicolor).

    python3 tools/gen_app_icon.py            # writes the files
    python3 tools/gen_app_icon.py --check    # lists the files that are out of date, exit 1

Shapes are in 0..100 units, y down, painted in order; the colour is each shape's last item.
"""
import math
import pathlib
import sys

from pngenc import png_bytes

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "icons"
SIZES = (16, 24, 32, 48, 64, 128, 256)

NIGHT, STEEL, LIGHT, DARK, RED, ORANGE, YELLOW = (
    "#1a2233", "#9aa7b8", "#c9d3df", "#1d2129", "#d8382f", "#f7821f", "#ffd640")

SHAPES = [
    ("rrect", 4, 4, 96, 96, 18, NIGHT),
    ("poly", [(4, 56), (56, 4), (72, 4), (4, 72)], "#263150"),
    # antenna
    ("rect", 47, 8, 53, 22, STEEL),
    ("circle", 50, 9, 5, RED),
    # ears, then the helmet over them
    ("rect", 16, 42, 28, 68, "#5d6878"),
    ("rect", 72, 42, 84, 68, "#5d6878"),
    ("poly", [(26, 40), (32, 22), (50, 16), (68, 22), (74, 40), (74, 70), (63, 84), (37, 84), (26, 70)], STEEL),
    ("poly", [(32, 24), (50, 18), (68, 24), (70, 32), (30, 32)], LIGHT),
    ("poly", [(44, 18), (56, 18), (54, 34), (46, 34)], RED),
    # the visor and its eyes
    ("poly", [(30, 40), (70, 40), (65, 58), (35, 58)], DARK),
    ("poly", [(35, 45), (47, 48), (46, 53), (37, 52)], ORANGE),
    ("poly", [(65, 45), (53, 48), (54, 53), (63, 52)], ORANGE),
    ("circle", 42, 50, 2, YELLOW),
    ("circle", 58, 50, 2, YELLOW),
    # the grille
    ("rect", 39, 64, 43, 76, DARK),
    ("rect", 48, 64, 52, 76, DARK),
    ("rect", 57, 64, 61, 76, DARK),
]


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def bounds(shape):
    kind = shape[0]
    if kind in ("rect", "rrect"):
        return shape[1:5]
    if kind == "circle":
        _, cx, cy, r = shape[:4]
        return cx - r, cy - r, cx + r, cy + r
    xs, ys = [p[0] for p in shape[1]], [p[1] for p in shape[1]]
    return min(xs), min(ys), max(xs), max(ys)


def inside(shape, x, y):
    kind = shape[0]
    if kind == "rect":
        _, x0, y0, x1, y1 = shape[:5]
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "rrect":
        _, x0, y0, x1, y1, r = shape[:6]
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        _, cx, cy, r = shape[:4]
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "poly":
        pts, hit = shape[1], False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    raise ValueError(kind)


def raster(size):
    """RGBA rows; each pixel averages sub x sub samples, each the colour of the topmost shape."""
    sub = max(2, 512 // size) if size < 256 else 2
    n = size * sub
    scale = 100 / n
    top = [-1] * (n * n)  # index of the topmost shape at each sample
    for index, shape in enumerate(SHAPES):
        x0, y0, x1, y1 = bounds(shape)
        for sy in range(max(0, math.floor(y0 / scale)), min(n, math.ceil(y1 / scale) + 1)):
            y = (sy + 0.5) * scale
            row = sy * n
            for sx in range(max(0, math.floor(x0 / scale)), min(n, math.ceil(x1 / scale) + 1)):
                if inside(shape, (sx + 0.5) * scale, y):
                    top[row + sx] = index
    colours = [rgb(s[-1]) for s in SHAPES]
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc, hits = [0, 0, 0], 0
            for sy in range(py * sub, (py + 1) * sub):
                for sx in range(px * sub, (px + 1) * sub):
                    i = top[sy * n + sx]
                    if i >= 0:
                        c = colours[i]
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        hits += 1
            if hits:
                row += bytes((round(acc[0] / hits), round(acc[1] / hits), round(acc[2] / hits),
                              round(hits * 255 / (sub * sub))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def svg():
    def num(v):
        return f"{v:g}"

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 100 100">']
    for s in SHAPES:
        kind, fill = s[0], s[-1]
        if kind in ("rect", "rrect"):
            x0, y0, x1, y1 = s[1:5]
            corner = f' rx="{num(s[5])}"' if kind == "rrect" else ""
            out.append(f'  <rect x="{num(x0)}" y="{num(y0)}" width="{num(x1 - x0)}" height="{num(y1 - y0)}"'
                       f'{corner} fill="{fill}"/>')
        elif kind == "circle":
            out.append(f'  <circle cx="{num(s[1])}" cy="{num(s[2])}" r="{num(s[3])}" fill="{fill}"/>')
        else:
            pts = " ".join(f"{num(x)},{num(y)}" for x, y in s[1])
            out.append(f'  <polygon points="{pts}" fill="{fill}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def files():
    yield OUT / "mechshift.svg", svg().encode()
    for size in SIZES:
        yield OUT / f"mechshift-{size}.png", png_bytes(raster(size), channels=4)


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: tools/gen_app_icon.py [--check]")
    stale = []
    for path, data in files():
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    for path in stale:
        print(f"out of date: {path.relative_to(OUT.parent.parent)} (run python3 tools/gen_app_icon.py)")
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
