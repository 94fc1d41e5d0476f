#!/usr/bin/env python3
"""Builds the game's own models as binary glTF files (assets/models/<Name>.glb) with their
descriptions (assets/models/<Name>.json), from simple solids put together part by part.

    python3 tools/gen_models.py          # rewrites every model, byte for byte the same each time
    python3 tools/gen_models.py --check  # exit 1 when a file differs from what it would write

Parts are written in the game's coordinates (X right, Y up, Z forward, metres, the model's feet at
y = 0 and its front towards +Z) and turned into glTF's right-handed frame on the way out (x is
negated), which the loader turns back. Each node is a joint the animator can pose; its origin is
the joint's pivot. A material named "Paint" takes the colour of the renderer's own material, so one
model serves several skins.
"""
import json
import math
import pathlib
import random
import struct
import sys

import generated
from format_json import mark

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_textures import fractal, png_bytes  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "models"

# name: (base colour rgba, emissive rgb)
MATERIALS = {
    "Paint": ((0.75, 0.77, 0.80, 1), (0, 0, 0)),
    "Dark": ((0.16, 0.17, 0.19, 1), (0, 0, 0)),
    "Metal": ((0.48, 0.50, 0.54, 1), (0, 0, 0)),
    "Yellow": ((0.95, 0.72, 0.10, 1), (0, 0, 0)),
    "Glow": ((0.40, 0.90, 1.00, 1), (0.30, 0.80, 1.00)),
    "RedGlow": ((1.00, 0.25, 0.15, 1), (1.00, 0.20, 0.10)),
    "Glass": ((0.12, 0.20, 0.28, 1), (0, 0, 0)),
    "Tyre": ((0.07, 0.07, 0.08, 1), (0, 0, 0)),
    "Olive": ((0.33, 0.38, 0.20, 1), (0, 0, 0)),
    "Skin": ((0.86, 0.66, 0.52, 1), (0, 0, 0)),
    "ZombieSkin": ((0.50, 0.62, 0.45, 1), (0, 0, 0)),
    "Cloth": ((0.22, 0.30, 0.55, 1), (0, 0, 0)),
    "Shirt": ((0.85, 0.35, 0.25, 1), (0, 0, 0)),
    "Rags": ((0.35, 0.30, 0.26, 1), (0, 0, 0)),
    "Wood": ((0.58, 0.42, 0.24, 1), (0, 0, 0)),
    "Concrete": ((0.62, 0.60, 0.57, 1), (0, 0, 0)),
    "Window": ((0.30, 0.42, 0.55, 1), (0.10, 0.13, 0.16)),
    "Leaf": ((0.22, 0.45, 0.20, 1), (0, 0, 0)),
    "Scale": ((0.45, 0.12, 0.10, 1), (0, 0, 0)),
    "Wing": ((0.30, 0.08, 0.08, 1), (0, 0, 0)),
    "Fire": ((1.00, 0.55, 0.10, 1), (1.00, 0.45, 0.05)),
    "Lamp": ((1.00, 0.95, 0.70, 1), (1.00, 0.90, 0.60)),
    "PaintPlanks": ((1, 1, 1, 1), (0, 0, 0)),
    # Paint with a picture of its own: the renderer's colour tints fur, scales or a hull's plating.
    "PaintFur": ((1, 1, 1, 1), (0, 0, 0)),
    "PaintShag": ((1, 1, 1, 1), (0, 0, 0)),
    "PaintScales": ((1, 1, 1, 1), (0, 0, 0)),
    "PaintHull": ((1, 1, 1, 1), (0, 0, 0)),
    "Decal": ((0.95, 0.72, 0.10, 1), (0, 0, 0)),
    "FurPale": ((0.93, 0.86, 0.70, 1), (0, 0, 0)),
    "Belly": ((0.80, 0.78, 0.55, 1), (0, 0, 0)),
    "Teeth": ((0.95, 0.93, 0.85, 1), (0, 0, 0)),
    "EyeGlow": ((1.00, 0.85, 0.20, 1), (0.90, 0.75, 0.10)),
    "Feather": ((0.86, 0.90, 0.96, 1), (0, 0, 0)),
    "Deck": ((0.50, 0.46, 0.40, 1), (0, 0, 0)),
    "Waterline": ((0.62, 0.12, 0.10, 1), (0, 0, 0)),
}

# Materials with a base-colour texture embedded in the file: key -> (glTF material name, picture).
# The pictures are greyish detail that the material's colour tints, like the world's textures. A
# box's faces, a cylinder's side and a ball each hold one whole picture.
TEXTURED = {}
TEX = 64


def picture(shade, size=TEX):
    """PNG bytes of a size x size picture; `shade(x, y)` (0..1, y down) gives a grey or (r, g, b)."""
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            v = shade((i + 0.5) / size, (j + 0.5) / size)
            row += [max(0, min(255, int(c))) for c in (v if isinstance(v, tuple) else (v, v, v))]
        rows.append(row)
    return png_bytes(rows)


def edge(x, y):
    """Distance to the picture's nearest edge."""
    return min(x, y, 1 - x, 1 - y)


def planks(x, y):
    """A crate face: a frame, upright boards with dark gaps and grain, and a diagonal brace."""
    frame = edge(x, y) < 0.1
    brace = abs(x - y) < 0.07
    board = int(x * 4)
    gap = (x * 4) % 1 < 0.05
    grain = fractal(7, x * 0.5 + board * 0.25, y * 0.125)
    shade = random.Random(board).random()
    if frame or brace:
        return 150 + (grain - 0.5) * 40
    if gap:
        return 95
    return 205 + (shade - 0.5) * 40 + (grain - 0.5) * 50


def armour(x, y):
    """Plating: a dark panel line round the edge with a lit bevel inside it, a seam across, rivets
    in the corners and light wear."""
    d = edge(x, y)
    n = fractal(11, x, y)
    v = 222 + (n - 0.5) * 26
    if d < 0.035:
        v = 70
    elif d < 0.07:
        v = 245
    if abs(y - 0.55) < 0.014 and 0.12 < x < 0.88:
        v = 110
    if min(abs(x - 0.13), abs(x - 0.87)) < 0.035 and min(abs(y - 0.13), abs(y - 0.87)) < 0.035:
        v = 150
    if fractal(12, x * 3, y * 0.4) > 0.72:
        v -= 35   # scuffs
    return v


def grille(x, y):
    """Dark machinery: slats with a frame."""
    if edge(x, y) < 0.05:
        return 150
    return 200 if (y * 6) % 1 < 0.6 else 120


def brushed(x, y):
    """Brushed metal with two grooves round it."""
    v = 205 + (fractal(13, x * 0.2, y * 4) - 0.5) * 60
    return v - 90 if min(abs(y - 0.2), abs(y - 0.8)) < 0.02 else v


def glass(x, y):
    """A dark pane with a bright streak of reflected sky."""
    t = x + y * 0.6
    return 160 + 95 * max(0.0, 1 - abs(t - 0.55) / 0.08) + 30 * max(0.0, 1 - abs(t - 0.8) / 0.04) - 40 * y


def tread(x, y):
    """A tyre's tread blocks, the picture's x running round the wheel."""
    block = (x * 16) % 1 < 0.55 and 0.15 < y < 0.85 and abs(y - 0.5) > 0.04
    return 215 if block else 120


def fur(x, y):
    """A big cat's coat: fine streaks along the body with dark rosettes."""
    v = 220 + (fractal(14, x * 0.3, y * 3, octaves=5) - 0.5) * 50
    rnd = random.Random(5)
    for _ in range(9):
        cx, cy, r = rnd.random(), rnd.random(), 0.05 + rnd.random() * 0.04
        dx, dy = min(abs(x - cx), 1 - abs(x - cx)), min(abs(y - cy), 1 - abs(y - cy))
        dist = math.hypot(dx, dy * 1.2)
        if dist < r:
            v = 105 if dist > r * 0.55 else v * 0.8
    return v


def shag(x, y):
    """A rough coat: long dark and light streaks, no markings."""
    return 215 + (fractal(19, x * 0.25, y * 5, octaves=5) - 0.5) * 110


def scales(x, y):
    """Rows of overlapping scales, each lit at its top."""
    rows = 8
    ry = y * rows
    row = int(ry)
    cx = x * rows + (0.5 if row % 2 else 0)
    fx, fy = cx % 1 - 0.5, ry % 1
    d = math.hypot(fx, fy - 0.1)
    v = 230 - 110 * min(1.0, d * 1.4) + (fractal(15, x, y) - 0.5) * 30
    return 95 if abs(d - 0.55) < 0.05 else v


def feathers(x, y):
    """Long feathers with their quills, darker towards their tips."""
    f = (x * 5) % 1
    quill = abs(f - 0.5) < 0.03
    v = 235 - 60 * y - 40 * abs(f - 0.5)
    return 150 if quill else (110 if f < 0.04 else v)


def cloth(x, y):
    """A coarse weave."""
    return 200 + 25 * math.sin(x * 64 * math.pi) * math.sin(y * 64 * math.pi) + (fractal(16, x, y) - 0.5) * 40


def hull_plates(x, y):
    """A ship's side: welded plates in courses, a few streaks of rust and wear."""
    v = 210 + (fractal(17, x, y) - 0.5) * 30
    if (y * 4) % 1 < 0.04 or (x * 6 + (int(y * 4) % 2) * 0.5) % 1 < 0.02:
        v = 130
    if fractal(18, x * 4, y * 0.5) > 0.7:
        v -= 40
    return v


def decal(x, y):
    """The squad's emblem: a chevron in a ring on the paint."""
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    ring = 0.36 < r < 0.44
    chevron = abs(abs(dx) - (dy + 0.1)) < 0.09 and -0.25 < dy < 0.22
    return 70 if ring or chevron else 240


def lens(x, y):
    """A lamp's glass: bright in the middle, ringed at the rim."""
    d = edge(x, y)
    return 255 if d > 0.18 else 170 + 400 * d


for key, name, shade in (("PaintPlanks", "Paint", planks), ("Paint", "Paint", armour), ("Dark", "Dark", grille),
                         ("Metal", "Metal", brushed), ("Glass", "Glass", glass), ("Tyre", "Tyre", tread),
                         ("PaintFur", "Paint", fur), ("PaintScales", "Paint", scales), ("Scale", "Scale", scales),
                         ("Feather", "Feather", feathers), ("Olive", "Olive", cloth), ("Cloth", "Cloth", cloth),
                         ("Shirt", "Shirt", cloth), ("Rags", "Rags", cloth), ("PaintHull", "Paint", hull_plates),
                         ("Decal", "Decal", decal), ("Lamp", "Lamp", lens), ("Yellow", "Yellow", armour),
                         ("Wing", "Wing", feathers), ("Deck", "Deck", planks), ("FurPale", "FurPale", fur),
                         ("Belly", "Belly", scales), ("Waterline", "Waterline", hull_plates),
                         ("PaintShag", "Paint", shag)):
    TEXTURED[key] = (name, lambda shade=shade: picture(shade))


# ---------------------------------------------------------------- solids

def rotate(v, rot):
    """Rotates v by Euler degrees (pitch x, yaw y, roll z), applied z, then x, then y."""
    x, y, z = v
    rx, ry, rz = (math.radians(a) for a in rot)
    c, s = math.cos(rz), math.sin(rz)
    x, y = x * c - y * s, x * s + y * c
    c, s = math.cos(rx), math.sin(rx)
    y, z = y * c - z * s, y * s + z * c
    c, s = math.cos(ry), math.sin(ry)
    x, z = x * c + z * s, -x * s + z * c
    return (x, y, z)


class Part:
    """Triangles of one material: positions, normals, and indices into them."""

    def __init__(self, material):
        self.material = material
        self.pos, self.nrm, self.idx, self.uv = [], [], [], []

    def add(self, verts, normals, tris, uvs=None, at=(0, 0, 0), rot=(0, 0, 0)):
        base = len(self.pos)
        for v, n in zip(verts, normals):
            p = rotate(v, rot)
            self.pos.append((p[0] + at[0], p[1] + at[1], p[2] + at[2]))
            self.nrm.append(rotate(n, rot))
        self.uv.extend(uvs or [(0, 0)] * len(verts))
        self.idx.extend(base + i for i in tris)


def box_geometry(size, taper=1.0):
    """A box centred on the origin; `taper` shrinks its top face (x and z) for wedge-like parts.
    Each face holds a whole texture, its top edge at the picture's top."""
    sx, sy, sz = (s / 2 for s in size)
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    verts, normals, tris, uvs = [], [], [], []
    for n, u, v in faces:
        corners = []
        uvs.extend([(0, 1), (1, 1), (1, 0), (0, 0)])
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[i] + a * u[i] + b * v[i] for i in range(3)]
            t = taper if p[1] > 0 else 1.0
            corners.append((p[0] * sx * t, p[1] * sy, p[2] * sz * t))
        # the face normal from its corners, so tapered sides still light right
        e1 = [corners[1][i] - corners[0][i] for i in range(3)]
        e2 = [corners[3][i] - corners[0][i] for i in range(3)]
        c = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        length = math.sqrt(sum(x * x for x in c)) or 1
        fn = tuple(x / length for x in c)
        if sum(fn[i] * n[i] for i in range(3)) < 0:
            fn = tuple(-x for x in fn)
        base = len(verts)
        verts.extend(corners)
        normals.extend([fn] * 4)
        tris.extend([base, base + 1, base + 2, base, base + 2, base + 3])
    return verts, normals, tris, uvs


def cylinder_geometry(radius, length, sides=10, radius2=None):
    """Along Y, centred; `radius2` is the top radius (0 for a cone)."""
    r2 = radius if radius2 is None else radius2
    h = length / 2
    verts, normals, tris, uvs = [], [], [], []
    slope = (radius - r2) / length
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        base = len(verts)
        for k, a in enumerate((a0, a1)):
            c, s = math.cos(a), math.sin(a)
            ln = math.sqrt(1 + slope * slope)
            n = (c / ln, slope / ln, s / ln)
            verts.extend([(c * radius, -h, s * radius), (c * r2, h, s * r2)])
            normals.extend([n, n])
            uvs.extend([((i + k) / sides, 1), ((i + k) / sides, 0)])
        tris.extend([base, base + 1, base + 3, base, base + 3, base + 2])
    for y, r, ny in ((h, r2, 1), (-h, radius, -1)):
        if r <= 0:
            continue
        centre = len(verts)
        verts.append((0, y, 0))
        normals.append((0, ny, 0))
        uvs.append((0.5, 0.5))
        for i in range(sides):
            a = 2 * math.pi * i / sides
            verts.append((math.cos(a) * r, y, math.sin(a) * r))
            normals.append((0, ny, 0))
            uvs.append((0.5 + 0.45 * math.cos(a), 0.5 + 0.45 * math.sin(a)))
        for i in range(sides):
            tris.extend([centre, centre + 1 + i, centre + 1 + (i + 1) % sides])
    return verts, normals, tris, uvs


def sphere_geometry(radius, rings=6, sides=10, scale=(1, 1, 1)):
    verts, normals, tris, uvs = [], [], [], []
    for r in range(rings + 1):
        t = math.pi * r / rings
        for s in range(sides + 1):
            p = 2 * math.pi * s / sides
            n = (math.sin(t) * math.cos(p), math.cos(t), math.sin(t) * math.sin(p))
            uvs.append((s / sides, r / rings))
            verts.append((n[0] * radius * scale[0], n[1] * radius * scale[1], n[2] * radius * scale[2]))
            m = (n[0] / scale[0], n[1] / scale[1], n[2] / scale[2])
            ln = math.sqrt(sum(x * x for x in m)) or 1
            normals.append(tuple(x / ln for x in m))
    for r in range(rings):
        for s in range(sides):
            a = r * (sides + 1) + s
            b = a + sides + 1
            tris.extend([a, b, a + 1, a + 1, b, b + 1])
    return verts, normals, tris, uvs


def prism_geometry(bottom, top, y0, y1):
    """A solid between two outlines (lists of (x, z), counter-clockwise seen from above, with as
    many points each and convex) at heights y0 and y1: hulls, bows and wedges."""
    verts, normals, tris, uvs = [], [], [], []
    count = len(bottom)
    for i in range(count):
        j = (i + 1) % count
        quad = [(bottom[i][0], y0, bottom[i][1]), (bottom[j][0], y0, bottom[j][1]),
                (top[j][0], y1, top[j][1]), (top[i][0], y1, top[i][1])]
        e1 = [quad[1][k] - quad[0][k] for k in range(3)]
        e2 = [quad[3][k] - quad[0][k] for k in range(3)]
        c = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        ln = math.sqrt(sum(x * x for x in c)) or 1
        n = tuple(-x / ln for x in c)
        base = len(verts)
        verts.extend(quad)
        normals.extend([n] * 4)
        uvs.extend([(i / count, 1), ((i + 1) / count, 1), ((i + 1) / count, 0), (i / count, 0)])
        tris.extend([base, base + 2, base + 1, base, base + 3, base + 2])
    for outline, y, ny in ((top, y1, 1), (bottom, y0, -1)):
        cx = sum(p[0] for p in outline) / count
        cz = sum(p[1] for p in outline) / count
        centre = len(verts)
        verts.append((cx, y, cz))
        normals.append((0, ny, 0))
        uvs.append((0.5, 0.5))
        for x, z in outline:
            verts.append((x, y, z))
            normals.append((0, ny, 0))
            uvs.append((0.5 + (x - cx) * 0.1, 0.5 + (z - cz) * 0.1))
        for i in range(count):
            a, b = centre + 1 + i, centre + 1 + (i + 1) % count
            tris.extend([centre, b, a] if ny > 0 else [centre, a, b])
    return verts, normals, tris, uvs


class Node:
    def __init__(self, name, at=(0, 0, 0), children=()):
        self.name, self.at, self.children = name, at, list(children)
        self.parts = {}

    def part(self, material):
        return self.parts.setdefault(material, Part(material))

    def box(self, material, size, at=(0, 0, 0), rot=(0, 0, 0), taper=1.0):
        self.part(material).add(*box_geometry(size, taper), at=at, rot=rot)
        return self

    def cyl(self, material, radius, length, at=(0, 0, 0), rot=(0, 0, 0), sides=10, radius2=None):
        self.part(material).add(*cylinder_geometry(radius, length, sides, radius2), at=at, rot=rot)
        return self

    def ball(self, material, radius, at=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0)):
        self.part(material).add(*sphere_geometry(radius, scale=scale), at=at, rot=rot)
        return self

    def prism(self, material, bottom, top, y0, y1, at=(0, 0, 0), rot=(0, 0, 0)):
        self.part(material).add(*prism_geometry(bottom, top, y0, y1), at=at, rot=rot)
        return self

    def add(self, *children):
        self.children.extend(children)
        return self


# ---------------------------------------------------------------- glTF writer

def write_glb(path, root):
    bin_data = bytearray()
    accessors, views, meshes, nodes, materials, images, textures = [], [], [], [], [], [], []
    material_index = {}

    def view(data, target):
        while len(bin_data) % 4:
            bin_data.append(0)
        views.append({"buffer": 0, "byteOffset": len(bin_data), "byteLength": len(data)})
        if target:
            views[-1]["target"] = target
        bin_data.extend(data)
        return len(views) - 1

    def q(x):
        # A millimetre grid keeps the files identical across platforms' float printing.
        return round(x * 1000) / 1000

    def material(name):
        if name not in material_index:
            base, emissive = MATERIALS[name]
            m = {"name": TEXTURED.get(name, (name,))[0],
                 "pbrMetallicRoughness": {"baseColorFactor": list(base), "metallicFactor": 0.0, "roughnessFactor": 0.8}}
            if name in TEXTURED:
                images.append({"bufferView": view(TEXTURED[name][1](), 0), "mimeType": "image/png"})
                textures.append({"source": len(images) - 1})
                m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(textures) - 1}
            if any(emissive):
                m["emissiveFactor"] = list(emissive)
            material_index[name] = len(materials)
            materials.append(m)
        return material_index[name]

    def mesh_of(node):
        prims = []
        for name in sorted(node.parts):
            p = node.parts[name]
            # glTF is right-handed: mirror x, and the winding with it
            pos = [(q(-x), q(y), q(z)) for x, y, z in p.pos]
            nrm = [(-x, y, z) for x, y, z in p.nrm]
            idx = []
            for i in range(0, len(p.idx), 3):
                idx.extend([p.idx[i], p.idx[i + 2], p.idx[i + 1]])
            pv = view(b"".join(struct.pack("<3f", *v) for v in pos), 34962)
            accessors.append({"bufferView": pv, "componentType": 5126, "count": len(pos), "type": "VEC3",
                              "min": [min(v[i] for v in pos) for i in range(3)],
                              "max": [max(v[i] for v in pos) for i in range(3)]})
            pa = len(accessors) - 1
            nv = view(b"".join(struct.pack("<3f", *v) for v in nrm), 34962)
            accessors.append({"bufferView": nv, "componentType": 5126, "count": len(nrm), "type": "VEC3"})
            na = len(accessors) - 1
            iv = view(struct.pack("<%dH" % len(idx), *idx), 34963)
            accessors.append({"bufferView": iv, "componentType": 5123, "count": len(idx), "type": "SCALAR"})
            ia = len(accessors) - 1
            attributes = {"POSITION": pa, "NORMAL": na}
            if name in TEXTURED:
                tv = view(b"".join(struct.pack("<2f", *t) for t in p.uv), 34962)
                accessors.append({"bufferView": tv, "componentType": 5126, "count": len(p.uv), "type": "VEC2"})
                attributes["TEXCOORD_0"] = len(accessors) - 1
            prims.append({"attributes": attributes, "indices": ia,
                          "material": material(name)})
        meshes.append({"name": node.name, "primitives": prims})
        return len(meshes) - 1

    def emit(node):
        index = len(nodes)
        entry = {"name": node.name}
        nodes.append(entry)
        if any(node.at):
            entry["translation"] = [q(-node.at[0]), q(node.at[1]), q(node.at[2])]
        if node.parts:
            entry["mesh"] = mesh_of(node)
        kids = [emit(c) for c in node.children]
        if kids:
            entry["children"] = kids
        return index

    top = emit(root)
    while len(bin_data) % 4:
        bin_data.append(0)
    doc = {"asset": {"version": "2.0", "generator": "tools/gen_models.py"}, "scene": 0,
           "scenes": [{"nodes": [top]}], "nodes": nodes, "meshes": meshes, "materials": materials,
           "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(bin_data)}]}
    if images:
        doc["images"], doc["textures"] = images, textures
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(text) % 4:
        text += b" "
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(bin_data), 0x004E4942) + bin_data
    path.write_bytes(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


# ---------------------------------------------------------------- the models

def humanoid_leg(name, x, material, boot="Dark", length=0.9, width=0.2):
    leg = Node(name, (x, length, 0))
    leg.box(material, (width, length * 0.55, width), at=(0, -length * 0.27, 0))
    leg.box(material, (width * 0.9, length * 0.5, width * 0.9), at=(0, -length * 0.72, 0))
    leg.box(boot, (width * 1.05, 0.1, width * 1.5), at=(0, -length + 0.05, 0.05))
    return leg


def robot():
    # Tall, broad shoulders, a visor and two gun arms: the hero reads at a glance.
    leg_l = Node("LegL", (-0.32, 1.15, 0))
    leg_r = Node("LegR", (0.32, 1.15, 0))
    for leg in (leg_l, leg_r):
        leg.box("Paint", (0.34, 0.6, 0.4), at=(0, -0.3, 0))
        leg.ball("Dark", 0.16, at=(0, -0.62, 0.02))
        leg.box("Paint", (0.3, 0.5, 0.36), at=(0, -0.88, 0), taper=1.15)
        leg.box("Dark", (0.38, 0.16, 0.62), at=(0, -1.07, 0.08))
        leg.box("Yellow", (0.36, 0.12, 0.08), at=(0, -0.45, 0.2))
    arm_l = Node("ArmL", (-0.78, 1.95, 0))
    arm_r = Node("ArmR", (0.78, 1.95, 0))
    for side, arm in ((-1, arm_l), (1, arm_r)):
        arm.ball("Paint", 0.26, at=(0, 0, 0), scale=(1.1, 1, 1))
        arm.box("Dark", (0.24, 0.44, 0.26), at=(side * 0.05, -0.32, 0))
        arm.box("Paint", (0.32, 0.3, 0.7), at=(side * 0.05, -0.55, 0.25))
        arm.cyl("Metal", 0.07, 0.7, at=(side * 0.05 - 0.07, -0.52, 0.8), rot=(90, 0, 0), sides=8)
        arm.cyl("Metal", 0.07, 0.7, at=(side * 0.05 + 0.07, -0.52, 0.8), rot=(90, 0, 0), sides=8)
        arm.box("Yellow", (0.34, 0.06, 0.5), at=(side * 0.05, -0.38, 0.3))
    head = Node("Head", (0, 2.25, 0.02))
    head.box("Paint", (0.44, 0.34, 0.44), at=(0, 0.17, 0), taper=0.85)
    head.box("Glow", (0.36, 0.08, 0.05), at=(0, 0.2, 0.22))
    head.box("Yellow", (0.06, 0.2, 0.3), at=(0, 0.38, -0.02))
    torso = Node("Torso", (0, 1.2, 0))
    torso.box("Paint", (0.9, 0.5, 0.5), at=(0, 0.3, 0), taper=1.35)
    torso.box("Paint", (1.2, 0.42, 0.6), at=(0, 0.72, 0))
    torso.box("Yellow", (0.5, 0.24, 0.06), at=(0, 0.68, 0.3))
    torso.box("Decal", (0.3, 0.3, 0.04), at=(0, 0.35, 0.3), rot=(-18, 0, 0))
    torso.box("Dark", (0.8, 0.3, 0.3), at=(0, 0.7, -0.35))
    torso.box("Glow", (0.1, 0.1, 0.04), at=(-0.42, 0.72, 0.31))
    torso.box("Glow", (0.1, 0.1, 0.04), at=(0.42, 0.72, 0.31))
    torso.add(head, arm_l, arm_r)
    for arm in (arm_l, arm_r):
        arm.at = (arm.at[0], arm.at[1] - 1.2, arm.at[2])
    head.at = (0, head.at[1] - 1.2, head.at[2])
    hips = Node("Hips", (0, 0, 0))
    hips.box("Dark", (0.8, 0.3, 0.44), at=(0, 1.12, 0))
    return Node("Robot").add(hips.add(leg_l, leg_r, torso))


def enemy_robot():
    # Squat and spiky, one shoulder cannon, red eye: the enemy, not the hero.
    body = Node("Torso", (0, 1.1, 0))
    body.box("Paint", (1.3, 0.9, 0.8), at=(0, 0.45, 0), taper=0.8)
    body.box("Dark", (0.5, 0.3, 0.1), at=(0, 0.35, 0.42))
    for x in (-0.55, 0.55):
        body.cyl("Metal", 0.12, 0.5, at=(x, 1.05, -0.1), sides=6, radius2=0)
    head = Node("Head", (0, 0.9, 0.1))
    head.box("Dark", (0.5, 0.3, 0.5), at=(0, 0.15, 0))
    head.box("RedGlow", (0.34, 0.1, 0.05), at=(0, 0.16, 0.26))
    body.box("RedGlow", (0.4, 0.06, 0.05), at=(0, 0.62, 0.42))
    body.box("RedGlow", (0.06, 0.3, 0.05), at=(-0.5, 0.45, 0.37), rot=(-10, 0, 0))
    body.box("RedGlow", (0.06, 0.3, 0.05), at=(0.5, 0.45, 0.37), rot=(-10, 0, 0))
    cannon = Node("Cannon", (0.75, 0.85, 0))
    cannon.box("Dark", (0.4, 0.35, 0.5), at=(0, 0.1, 0))
    cannon.cyl("Metal", 0.11, 1.1, at=(0, 0.12, 0.75), rot=(90, 0, 0), sides=8)
    arm_l = Node("ArmL", (-0.85, 0.75, 0))
    arm_l.box("Paint", (0.35, 0.8, 0.4), at=(0, -0.35, 0.05))
    arm_l.box("Dark", (0.42, 0.25, 0.45), at=(0, -0.8, 0.1))
    arm_r = Node("ArmR", (0.85, 0.75, 0))
    arm_r.box("Paint", (0.35, 0.8, 0.4), at=(0, -0.35, 0.05))
    # Glowing seams down the arms and legs and round the shoulders: an enemy reads in the dark.
    for arm in (arm_l, arm_r):
        arm.box("RedGlow", (0.05, 0.6, 0.05), at=(0, -0.35, 0.27))
    for side in (-1, 1):
        body.box("RedGlow", (0.05, 0.05, 0.7), at=(side * 0.58, 0.88, 0))
        body.box("RedGlow", (0.04, 0.6, 0.05), at=(side * 0.45, 0.4, 0.41), rot=(-12, 0, side * 12))
    body.add(head, cannon, arm_l, arm_r)
    legs = Node("Hips")
    for name, x in (("LegL", -0.4), ("LegR", 0.4)):
        leg = Node(name, (x, 1.1, 0))
        leg.box("Dark", (0.42, 0.6, 0.5), at=(0, -0.3, 0))
        leg.box("Paint", (0.5, 0.5, 0.7), at=(0, -0.8, 0.05), taper=1.2)
        leg.box("RedGlow", (0.3, 0.05, 0.05), at=(0, -0.62, 0.41))
        leg.box("RedGlow", (0.05, 0.35, 0.05), at=(0, -0.85, 0.43))
        legs.add(leg)
    return Node("EnemyRobot").add(legs.add(body))


def soldier(name, body_mat, weapon=True, head_mat="Skin", hunch=0.0, arms_forward=False):
    hips = Node("Hips")
    hips.add(humanoid_leg("LegL", -0.13, body_mat), humanoid_leg("LegR", 0.13, body_mat))
    torso = Node("Torso", (0, 0.95, 0))
    torso.box(body_mat, (0.46, 0.6, 0.26), at=(0, 0.3, hunch * 0.3), taper=1.12)
    head = Node("Head", (0, 0.62, hunch * 0.5))
    head.box(head_mat, (0.24, 0.26, 0.24), at=(0, 0.14, 0))
    if weapon:
        head.box(body_mat, (0.28, 0.1, 0.28), at=(0, 0.3, 0))
    torso.add(head)
    for arm_name, x in (("ArmL", -0.3), ("ArmR", 0.3)):
        arm = Node(arm_name, (x, 0.55, hunch * 0.4))
        if arms_forward:
            arm.box(body_mat, (0.13, 0.13, 0.55), at=(0, -0.05, 0.28))
            arm.box(head_mat, (0.1, 0.1, 0.12), at=(0, -0.05, 0.6))
        else:
            arm.box(body_mat, (0.13, 0.55, 0.13), at=(0, -0.27, 0))
            arm.box(head_mat, (0.1, 0.1, 0.1), at=(0, -0.58, 0))
        torso.add(arm)
    if weapon:
        gun = Node("Gun", (0.15, 0.3, 0.25))
        gun.box("Dark", (0.08, 0.12, 0.7), at=(0, 0, 0.15))
        gun.cyl("Metal", 0.03, 0.3, at=(0, 0.02, 0.62), rot=(90, 0, 0), sides=6)
        torso.add(gun)
    return Node(name).add(hips.add(torso))


def turret_base():
    base = Node("TurretBase")
    base.cyl("Dark", 0.9, 0.5, at=(0, 0.25, 0), sides=8)
    base.cyl("Metal", 0.5, 0.9, at=(0, 0.95, 0), sides=8)
    return base


def turret_head():
    # Its origin is the pivot the turret turns about, level with the barrels.
    head = Node("TurretHead")
    head.box("Paint", (1.1, 0.6, 1.1), at=(0, 0, 0), taper=0.8)
    head.box("RedGlow", (0.5, 0.08, 0.05), at=(0, 0.12, 0.5))
    for x in (-0.22, 0.22):
        head.cyl("Metal", 0.09, 1.0, at=(x, 0, 1.0), rot=(90, 0, 0), sides=8)
    return head


def turret():
    head = turret_head()
    head.name, head.at = "Head", (0, 1.6, 0)
    base = turret_base()
    base.name = "Base"
    return Node("Turret").add(base.add(head))


def tank_turret():
    top = Node("TankTurret")
    top.box("Paint", (1.6, 0.6, 1.9), at=(0, 0.3, 0), taper=0.75)
    top.cyl("Metal", 0.12, 2.6, at=(0, 0.35, 2.1), rot=(90, 0, 0), sides=8)
    top.cyl("Dark", 0.18, 0.4, at=(0, 0.35, 3.4), rot=(90, 0, 0), sides=8)
    return top


def tank_hull():
    hull = Node("TankHull")
    hull.box("Paint", (2.4, 0.7, 4.0), at=(0, 0.75, 0), taper=0.85)
    for x in (-1.25, 1.25):
        hull.box("Tyre", (0.5, 0.8, 4.2), at=(x, 0.45, 0))
        for z in (-1.5, -0.5, 0.5, 1.5):
            hull.cyl("Dark", 0.32, 0.52, at=(x, 0.38, z), rot=(0, 0, 90), sides=8)
    return hull


def tank():
    # Whole, and in two parts (hull, turret turning on top at 1.1 m) for tanks that aim.
    hull, top = tank_hull(), tank_turret()
    hull.name, top.name, top.at = "Hull", "Turret", (0, 1.1, -0.2)
    return Node("Tank").add(hull.add(top))


def car(name, length=4.2, width=1.9, sporty=True, gun=False):
    body = Node("Body")
    h = 0.45 if sporty else 0.7
    body.box("Paint", (width, h, length), at=(0, 0.35 + h / 2, 0))
    cabin_h = 0.4 if sporty else 0.65
    body.box("Glass", (width * 0.8, cabin_h, length * 0.42), at=(0, 0.35 + h + cabin_h / 2, -0.15 if sporty else -0.3),
             taper=0.8)
    body.box("Dark", (width * 1.02, 0.12, 0.3), at=(0, 0.42, length / 2))
    body.box("Lamp", (0.3, 0.1, 0.05), at=(-width * 0.35, 0.35 + h * 0.7, length / 2 + 0.01))
    body.box("Lamp", (0.3, 0.1, 0.05), at=(width * 0.35, 0.35 + h * 0.7, length / 2 + 0.01))
    body.box("RedGlow", (0.3, 0.08, 0.05), at=(-width * 0.35, 0.35 + h * 0.7, -length / 2 - 0.01))
    body.box("RedGlow", (0.3, 0.08, 0.05), at=(width * 0.35, 0.35 + h * 0.7, -length / 2 - 0.01))
    if sporty:
        body.box("Dark", (width * 0.9, 0.06, 0.35), at=(0, 0.35 + h + 0.3, -length / 2 + 0.2))
        body.box("Dark", (0.08, 0.3, 0.1), at=(-width * 0.35, 0.35 + h + 0.12, -length / 2 + 0.2))
        body.box("Dark", (0.08, 0.3, 0.1), at=(width * 0.35, 0.35 + h + 0.12, -length / 2 + 0.2))
        body.box("Yellow", (0.25, 0.02, length * 0.9), at=(0, 0.35 + h + 0.01, 0))
    wheels = []
    for wname, x, z in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        w = Node(wname, (x * (width / 2 - 0.05), 0.36, z * length * 0.32))
        w.cyl("Tyre", 0.36, 0.3, rot=(0, 0, 90), sides=12)
        w.cyl("Metal", 0.2, 0.32, rot=(0, 0, 90), sides=8)
        wheels.append(w)
    body.add(*wheels)
    if gun:
        g = Node("Gun", (0, 0.35 + h + cabin_h, -0.3))
        g.box("Dark", (0.5, 0.3, 0.5), at=(0, 0.15, 0))
        g.cyl("Metal", 0.08, 1.3, at=(0, 0.2, 0.8), rot=(90, 0, 0), sides=8)
        body.add(g)
    return Node(name).add(body)


def jet_body():
    # The fuselage; its origin is the jet's centre line.
    body = Node("RobotJetBody")
    body.cyl("Paint", 0.5, 5.0, rot=(90, 0, 0), sides=10, radius2=0.35)
    body.cyl("Paint", 0.35, 1.4, at=(0, 0, 3.2), rot=(90, 0, 0), sides=10, radius2=0)
    body.ball("Glass", 0.45, at=(0, 0.35, 1.2), scale=(0.7, 0.6, 1.8))
    return body


def jet_wings():
    # Wings, tail and engines, on the same centre line as the fuselage.
    wings = Node("RobotJetWings")
    wings.box("Paint", (6.0, 0.1, 1.6), at=(0, -0.1, -0.4), taper=1.0)
    wings.box("Yellow", (0.3, 0.12, 1.2), at=(-2.9, -0.1, -0.4))
    wings.box("Yellow", (0.3, 0.12, 1.2), at=(2.9, -0.1, -0.4))
    wings.box("Paint", (2.4, 0.08, 0.8), at=(0, 0.0, -2.3))
    wings.box("Paint", (0.1, 1.1, 0.9), at=(-0.5, 0.5, -2.2), rot=(0, 0, 15))
    wings.box("Paint", (0.1, 1.1, 0.9), at=(0.5, 0.5, -2.2), rot=(0, 0, -15))
    for x in (-0.35, 0.35):
        wings.cyl("Dark", 0.22, 0.6, at=(x, -0.05, -2.7), rot=(90, 0, 0), sides=8)
        wings.cyl("Fire", 0.16, 0.1, at=(x, -0.05, -3.0), rot=(90, 0, 0), sides=8)
    return wings


def jet():
    body, wings = jet_body(), jet_wings()
    body.name, body.at, wings.name = "Body", (0, 1.0, 0), "Wings"
    return Node("RobotJet").add(body.add(wings))


def missile():
    m = Node("Missile")
    m.cyl("Metal", 0.15, 1.2, rot=(90, 0, 0), sides=8)
    m.cyl("RedGlow", 0.15, 0.35, at=(0, 0, 0.77), rot=(90, 0, 0), sides=8, radius2=0)
    m.box("Dark", (0.6, 0.04, 0.25), at=(0, 0, -0.5))
    m.box("Dark", (0.04, 0.6, 0.25), at=(0, 0, -0.5))
    m.cyl("Fire", 0.1, 0.1, at=(0, 0, -0.65), rot=(90, 0, 0), sides=6)
    return m


def dragon():
    body = Node("Body", (0, 2.5, 0))
    body.ball("Scale", 1.2, scale=(1.0, 0.9, 1.8))
    body.ball("Yellow", 0.9, at=(0, -0.35, 0.2), scale=(0.9, 0.6, 1.6))
    neck = Node("Neck", (0, 0.5, 1.8))
    neck.cyl("Scale", 0.45, 1.8, at=(0, 0.6, 0.5), rot=(40, 0, 0), sides=8, radius2=0.3)
    head = Node("Head", (0, 1.4, 1.3))
    head.box("Scale", (0.7, 0.55, 1.2), at=(0, 0, 0.3), taper=0.7)
    head.box("Dark", (0.5, 0.15, 0.6), at=(0, -0.25, 0.65))
    head.box("Fire", (0.1, 0.08, 0.05), at=(-0.22, 0.12, 0.75))
    head.box("Fire", (0.1, 0.08, 0.05), at=(0.22, 0.12, 0.75))
    for x in (-0.25, 0.25):
        head.cyl("Metal", 0.08, 0.6, at=(x, 0.4, -0.2), rot=(-40, 0, 0), sides=6, radius2=0)
    neck.add(head)
    wings = []
    for name, side in (("WingL", -1), ("WingR", 1)):
        w = Node(name, (side * 0.9, 0.7, 0.3))
        w.box("Wing", (3.6, 0.08, 2.2), at=(side * 1.8, 0.1, -0.4), rot=(0, side * -15, side * 10), taper=1.0)
        w.box("Scale", (3.6, 0.16, 0.2), at=(side * 1.8, 0.2, 0.6), rot=(0, side * -15, side * 10))
        wings.append(w)
    tail = Node("Tail", (0, 0, -2.0))
    tail.cyl("Scale", 0.5, 3.0, at=(0, -0.3, -1.4), rot=(-80, 0, 0), sides=8, radius2=0.05)
    legs = []
    for name, x, z in (("LegFL", -0.7, 0.9), ("LegFR", 0.7, 0.9), ("LegBL", -0.7, -0.9), ("LegBR", 0.7, -0.9)):
        leg = Node(name, (x, -0.6, z))
        leg.box("Scale", (0.4, 1.4, 0.5), at=(0, -0.6, 0))
        leg.box("Dark", (0.5, 0.2, 0.7), at=(0, -1.3, 0.15))
        legs.append(leg)
    body.add(neck, tail, *wings, *legs)
    return Node("Dragon").add(body)


def crate():
    c = Node("Crate")
    c.box("Wood", (1, 1, 1), at=(0, 0.5, 0))
    for y in (0.06, 0.94):
        c.box("Dark", (1.02, 0.1, 1.02), at=(0, y, 0))
    c.box("Dark", (1.02, 0.1, 1.02), at=(0, 0.5, 0), rot=(0, 0, 45))
    return c


def crate_box():
    # A unit box about its centre, as the levels scale their crates.
    return Node("CrateBox").box("PaintPlanks", (1, 1, 1))


def barrel():
    b = Node("Barrel")
    b.cyl("RedGlow", 0.4, 1.1, at=(0, 0.55, 0), sides=12)
    for y in (0.15, 0.55, 0.95):
        b.cyl("Dark", 0.42, 0.06, at=(0, y, 0), sides=12)
    return b


def building(name, floors, width, depth, material="Concrete"):
    b = Node(name)
    height = floors * 3.2 + 0.6
    b.box(material, (width, height, depth), at=(0, height / 2, 0))
    b.box("Dark", (width + 0.3, 0.4, depth + 0.3), at=(0, height, 0))
    cols = max(1, int(width / 2.4))
    for f in range(floors):
        y = 1.8 + f * 3.2
        for i in range(cols):
            x = -width / 2 + (i + 0.5) * width / cols
            b.box("Window", (1.2, 1.5, 0.08), at=(x, y, depth / 2 + 0.02))
            b.box("Window", (1.2, 1.5, 0.08), at=(x, y, -depth / 2 - 0.02))
        rows = max(1, int(depth / 2.4))
        for i in range(rows):
            z = -depth / 2 + (i + 0.5) * depth / rows
            b.box("Window", (0.08, 1.5, 1.2), at=(width / 2 + 0.02, y, z))
            b.box("Window", (0.08, 1.5, 1.2), at=(-width / 2 - 0.02, y, z))
    b.box("Glass", (2.0, 2.4, 0.1), at=(0, 1.2, depth / 2 + 0.04))
    return b


def tree():
    t = Node("Tree")
    t.cyl("Wood", 0.2, 2.0, at=(0, 1.0, 0), sides=7, radius2=0.14)
    t.cyl("Leaf", 1.4, 2.2, at=(0, 2.9, 0), sides=8, radius2=0)
    t.cyl("Leaf", 1.1, 1.8, at=(0, 3.9, 0), sides=8, radius2=0)
    return t


def street_lamp():
    s = Node("StreetLamp")
    s.cyl("Dark", 0.09, 5.0, at=(0, 2.5, 0), sides=6)
    s.box("Dark", (0.12, 0.12, 1.2), at=(0, 4.95, 0.55))
    s.box("Lamp", (0.35, 0.1, 0.5), at=(0, 4.85, 1.05))
    return s


# ---------------------------------------------------------------- beasts, the flyer and the warship

def beast_leg(name, at, upper, lower, thick, paw, material="Paint", paw_mat="Paint", claws="Teeth"):
    """A leg hanging from its pivot `at`: thigh, shin and a paw whose sole is `upper + lower +
    paw[1]` below the pivot, with claws at the front."""
    leg = Node(name, at)
    leg.box(material, (thick * 1.2, upper, thick * 1.3), at=(0, -upper / 2, 0), taper=1.25)
    leg.box(material, (thick * 0.85, lower, thick), at=(0, -upper - lower / 2, 0.02))
    foot = -upper - lower - paw[1] / 2
    leg.box(paw_mat, paw, at=(0, foot, paw[2] * 0.25))
    for x in (-paw[0] * 0.3, 0, paw[0] * 0.3):
        leg.box(claws, (0.03, 0.03, 0.06), at=(x, foot - paw[1] * 0.3, paw[2] * 0.75))
    return leg


def panther():
    # A big cat armed for war: long low body, heavy shoulders with a gun pod on each, a wide head
    # with glowing eyes, a jaw that opens, four legs with paws and a long tail.
    body = Node("Body", (0, 0.85, 0))
    body.ball("PaintFur", 0.42, at=(0, 0.02, 0.42), scale=(0.95, 0.95, 1.35))
    body.ball("PaintFur", 0.4, at=(0, 0.0, -0.42), scale=(0.9, 0.85, 1.35))
    body.box("PaintFur", (0.62, 0.52, 0.9), at=(0, 0.0, 0.0), taper=0.9)
    body.ball("FurPale", 0.3, at=(0, -0.2, 0.1), scale=(0.95, 0.6, 2.4))
    for side in (-1, 1):
        body.box("Dark", (0.16, 0.18, 0.7), at=(side * 0.5, 0.38, 0.35))
        body.box("Dark", (0.1, 0.22, 0.16), at=(side * 0.42, 0.27, 0.35))
        body.cyl("Metal", 0.05, 0.45, at=(side * 0.5, 0.4, 0.86), rot=(90, 0, 0), sides=8)
        body.box("Glow", (0.04, 0.05, 0.5), at=(side * 0.59, 0.38, 0.35))
    neck = Node("Neck", (0, 0.22, 0.9))
    neck.cyl("PaintFur", 0.26, 0.5, at=(0, 0.12, 0.1), rot=(60, 0, 0), sides=10, radius2=0.2)
    head = Node("Head", (0, 0.33, 0.3))
    head.ball("PaintFur", 0.27, at=(0, 0.02, 0), scale=(1.05, 0.85, 1.05))
    head.box("PaintFur", (0.3, 0.17, 0.26), at=(0, -0.05, 0.26), taper=0.85)
    head.box("FurPale", (0.24, 0.06, 0.2), at=(0, -0.13, 0.28))
    head.box("Dark", (0.1, 0.06, 0.05), at=(0, 0.01, 0.39))
    for side in (-1, 1):
        head.box("EyeGlow", (0.08, 0.04, 0.03), at=(side * 0.1, 0.08, 0.24), rot=(0, side * 20, side * -12))
        head.cyl("PaintFur", 0.08, 0.14, at=(side * 0.16, 0.25, -0.04), rot=(0, 0, side * -25), sides=4, radius2=0)
    jaw = Node("Jaw", (0, -0.1, 0.12))
    jaw.box("FurPale", (0.24, 0.07, 0.26), at=(0, -0.04, 0.12))
    jaw.box("Teeth", (0.2, 0.04, 0.03), at=(0, 0.01, 0.24))
    head.add(jaw)
    neck.add(head)
    tail = Node("Tail", (0, 0.12, -0.95))
    tail.cyl("PaintFur", 0.08, 0.7, at=(0, -0.12, -0.3), rot=(-120, 0, 0), sides=8, radius2=0.06)
    tail.cyl("PaintFur", 0.06, 0.5, at=(0, -0.22, -0.82), rot=(-75, 0, 0), sides=8, radius2=0.04)
    tail.cyl("PaintFur", 0.04, 0.3, at=(0, -0.12, -1.16), rot=(-35, 0, 0), sides=8, radius2=0.03)
    tail.ball("Dark", 0.05, at=(0, 0.01, -1.24))
    legs = [beast_leg("LegFL", (-0.25, -0.05, 0.6), 0.4, 0.3, 0.17, (0.2, 0.1, 0.26), "PaintFur", "FurPale"),
            beast_leg("LegFR", (0.25, -0.05, 0.6), 0.4, 0.3, 0.17, (0.2, 0.1, 0.26), "PaintFur", "FurPale"),
            beast_leg("LegBL", (-0.25, -0.05, -0.6), 0.42, 0.28, 0.2, (0.2, 0.1, 0.24), "PaintFur", "FurPale"),
            beast_leg("LegBR", (0.25, -0.05, -0.6), 0.42, 0.28, 0.2, (0.2, 0.1, 0.24), "PaintFur", "FurPale")]
    body.add(neck, tail, *legs)
    return Node("Panther").add(body)


def beast():
    # A lean hound of the night: a dark mane over the shoulders, a snout full of teeth that
    # opens to bite, red eyes that read in the dark, and a bristled tail.
    body = Node("Body", (0, 0.8, 0))
    body.ball("PaintShag", 0.42, at=(0, 0.05, 0.4), scale=(0.95, 1.0, 1.3))
    body.ball("PaintShag", 0.36, at=(0, 0.0, -0.45), scale=(0.85, 0.85, 1.4))
    body.box("PaintShag", (0.55, 0.5, 0.9), at=(0, 0.0, 0.0), taper=0.85)
    body.ball("Rags", 0.42, at=(0, 0.28, 0.55), scale=(1.2, 0.9, 1.0))
    for z in (0.1, 0.35, 0.6):
        body.cyl("Dark", 0.06, 0.22, at=(0, 0.62, z), sides=4, radius2=0)
    neck = Node("Neck", (0, 0.3, 0.85))
    neck.cyl("PaintShag", 0.22, 0.45, at=(0, 0.05, 0.12), rot=(65, 0, 0), sides=8, radius2=0.18)
    head = Node("Head", (0, 0.12, 0.35))
    head.ball("PaintShag", 0.22, at=(0, 0.03, 0), scale=(1.0, 0.9, 1.1))
    head.box("PaintShag", (0.22, 0.15, 0.36), at=(0, -0.03, 0.3), taper=0.8)
    head.box("Dark", (0.08, 0.06, 0.05), at=(0, 0.02, 0.49))
    for side in (-1, 1):
        head.box("RedGlow", (0.07, 0.035, 0.03), at=(side * 0.09, 0.09, 0.2), rot=(0, side * 18, side * -15))
        head.cyl("PaintShag", 0.07, 0.18, at=(side * 0.12, 0.24, -0.05), rot=(-15, 0, side * -15), sides=4, radius2=0)
    jaw = Node("Jaw", (0, -0.09, 0.14))
    jaw.box("PaintShag", (0.18, 0.06, 0.32), at=(0, -0.03, 0.15))
    jaw.box("Teeth", (0.15, 0.04, 0.03), at=(0, 0.02, 0.3))
    head.add(jaw)
    neck.add(head)
    tail = Node("Tail", (0, 0.12, -0.95))
    tail.cyl("Rags", 0.07, 0.7, at=(0, -0.2, -0.25), rot=(-145, 0, 0), sides=6, radius2=0.03)
    legs = [beast_leg(n, (x, -0.05, z), 0.42, 0.3, 0.16, (0.18, 0.08, 0.24), "PaintShag", "Dark")
            for n, x, z in (("LegFL", -0.24, 0.6), ("LegFR", 0.24, 0.6), ("LegBL", -0.24, -0.6), ("LegBR", 0.24, -0.6))]
    body.add(neck, tail, *legs)
    return Node("Beast").add(body)


def crocodile():
    # Long and low: an armoured back with a row of scutes and twin guns, a long snout whose
    # lower jaw opens, short splayed legs and a heavy tail.
    body = Node("Body", (0, 0.6, 0))
    body.ball("PaintScales", 0.62, scale=(1.05, 0.6, 2.3))
    body.ball("Belly", 0.55, at=(0, -0.1, 0), scale=(0.95, 0.45, 2.15))
    for z in (-1.1, -0.7, -0.3, 0.1, 0.5, 0.9):
        for x in (-0.2, 0.2):
            body.cyl("Dark", 0.07, 0.14, at=(x, 0.37, z), sides=4, radius2=0)
    for side in (-1, 1):
        body.box("Dark", (0.28, 0.22, 0.9), at=(side * 0.62, 0.42, 0.6))
        body.cyl("Metal", 0.08, 0.7, at=(side * 0.62, 0.45, 1.2), rot=(90, 0, 0), sides=8)
        body.box("RedGlow", (0.05, 0.06, 0.6), at=(side * 0.77, 0.42, 0.6))
    head = Node("Head", (0, 0.05, 1.35))
    head.box("PaintScales", (0.8, 0.3, 0.5), at=(0, 0.02, 0.15), taper=0.9)
    head.box("PaintScales", (0.56, 0.2, 1.2), at=(0, 0.02, 0.95), taper=0.85)
    for side in (-1, 1):
        head.ball("PaintScales", 0.12, at=(side * 0.2, 0.2, 0.25))
        head.box("EyeGlow", (0.08, 0.06, 0.06), at=(side * 0.22, 0.24, 0.33))
        head.box("Dark", (0.04, 0.03, 0.05), at=(side * 0.08, 0.13, 1.5))
        for z in (0.6, 0.9, 1.2, 1.45):
            head.box("Teeth", (0.03, 0.07, 0.03), at=(side * 0.25, -0.1, z))
    jaw = Node("Jaw", (0, -0.1, 0.25))
    jaw.box("PaintScales", (0.74, 0.14, 0.5), at=(0, -0.04, -0.05))
    jaw.box("Belly", (0.52, 0.12, 1.2), at=(0, -0.04, 0.7), taper=0.9)
    for side in (-1, 1):
        for z in (0.45, 0.8, 1.1):
            jaw.box("Teeth", (0.03, 0.07, 0.03), at=(side * 0.22, 0.05, z))
    head.add(jaw)
    tail = Node("Tail", (0, 0, -1.3))
    tail.cyl("PaintScales", 0.42, 1.6, at=(0, -0.05, -0.8), rot=(-90, 0, 0), sides=10, radius2=0.22)
    tail.cyl("PaintScales", 0.22, 1.3, at=(0, -0.1, -2.2), rot=(-90, 0, 0), sides=8, radius2=0.04)
    for z in (-0.4, -0.9, -1.4, -1.9, -2.4):
        tail.cyl("Dark", 0.06, 0.2, at=(0, 0.3 + z * 0.07, z), sides=4, radius2=0)
    legs = []
    for name, x, z in (("LegFL", -0.55, 0.9), ("LegFR", 0.55, 0.9), ("LegBL", -0.6, -0.9), ("LegBR", 0.6, -0.9)):
        leg = Node(name, (x, -0.2, z))
        side = -1 if x < 0 else 1
        leg.box("PaintScales", (0.34, 0.2, 0.26), at=(side * 0.12, -0.02, 0), rot=(0, 0, side * -25))
        leg.box("PaintScales", (0.2, 0.3, 0.22), at=(side * 0.24, -0.2, 0.02))
        leg.box("Belly", (0.3, 0.06, 0.36), at=(side * 0.26, -0.37, 0.1))
        for cx in (-0.09, 0, 0.09):
            leg.box("Teeth", (0.03, 0.03, 0.07), at=(side * 0.26 + cx, -0.38, 0.3))
        legs.append(leg)
    body.add(head, tail, *legs)
    return Node("Crocodile").add(body)


def flyer():
    # A flying hero: slim armour, a helmet with a glowing visor, gauntlet guns, a flight pack and
    # two long feathered wings that open to fly.
    hips = Node("Hips")
    hips.box("Dark", (0.4, 0.18, 0.26), at=(0, 0.95, 0))
    for name, x in (("LegL", -0.12), ("LegR", 0.12)):
        leg = Node(name, (x, 0.92, 0))
        leg.box("Paint", (0.17, 0.46, 0.2), at=(0, -0.24, 0), taper=1.1)
        leg.box("Dark", (0.12, 0.1, 0.14), at=(0, -0.48, 0.02))
        leg.box("Paint", (0.14, 0.38, 0.16), at=(0, -0.68, 0))
        leg.box("Dark", (0.15, 0.08, 0.28), at=(0, -0.88, 0.05))
        hips.add(leg)
    torso = Node("Torso", (0, 1.0, 0))
    torso.box("Paint", (0.34, 0.3, 0.22), at=(0, 0.15, 0), taper=1.3)
    torso.box("Paint", (0.52, 0.26, 0.28), at=(0, 0.42, 0))
    torso.box("Decal", (0.16, 0.16, 0.03), at=(0, 0.42, 0.15))
    torso.box("Glow", (0.3, 0.03, 0.03), at=(0, 0.25, 0.12))
    torso.box("Dark", (0.34, 0.4, 0.14), at=(0, 0.35, -0.2))
    for x in (-0.1, 0.1):
        torso.cyl("Metal", 0.06, 0.26, at=(x, 0.2, -0.28), sides=8)
        torso.cyl("Fire", 0.045, 0.04, at=(x, 0.06, -0.28), sides=8)
    head = Node("Head", (0, 0.58, 0.01))
    head.ball("Paint", 0.13, at=(0, 0.12, 0), scale=(0.9, 1.1, 1.0))
    head.box("Glow", (0.2, 0.05, 0.04), at=(0, 0.14, 0.11))
    head.box("Yellow", (0.03, 0.1, 0.2), at=(0, 0.26, -0.02))
    torso.add(head)
    for name, x in (("ArmL", -0.32), ("ArmR", 0.32)):
        arm = Node(name, (x, 0.5, 0))
        arm.ball("Paint", 0.1, scale=(1.1, 1, 1))
        arm.box("Paint", (0.12, 0.3, 0.13), at=(0, -0.18, 0))
        arm.box("Dark", (0.14, 0.28, 0.16), at=(0, -0.45, 0.02))
        arm.cyl("Metal", 0.03, 0.24, at=(0, -0.5, 0.16), rot=(90, 0, 0), sides=6)
        torso.add(arm)
    for name, side in (("WingL", -1), ("WingR", 1)):
        wing = Node(name, (side * 0.12, 0.45, -0.26))
        wing.box("Feather", (1.4, 0.05, 0.5), at=(side * 0.72, 0.12, 0), rot=(0, 0, side * 10))
        wing.box("Feather", (1.0, 0.04, 0.36), at=(side * 1.1, 0.18, -0.3), rot=(0, side * 12, side * 10))
        wing.box("Paint", (1.4, 0.08, 0.08), at=(side * 0.72, 0.14, 0.22), rot=(0, 0, side * 10))
        wing.box("Glow", (0.9, 0.02, 0.03), at=(side * 0.9, 0.19, 0.27), rot=(0, 0, side * 10))
        torso.add(wing)
    return Node("Flyer").add(hips.add(torso))


def warship():
    # A frigate, bow towards +Z: a pointed hull with a red waterline, a deck, a bridge with lit
    # windows, a funnel, a radar mast with lamps and two gun turrets.
    ship = Node("Warship")
    half, bow = 3.4, 13.0
    outline = [(-half, -10), (half, -10), (half, 7), (1.6, 11.5), (0, bow), (-1.6, 11.5), (-half, 7)]
    keel = [(x * 0.7, z * 0.95) for x, z in outline]
    ship.prism("Waterline", keel, [(x * 0.85, z * 0.97) for x, z in outline], -0.5, 0.3)
    ship.prism("PaintHull", [(x * 0.85, z * 0.97) for x, z in outline], outline, 0.3, 2.4)
    ship.prism("Deck", [(x * 0.97, z * 0.99) for x, z in outline], [(x * 0.97, z * 0.99) for x, z in outline], 2.4, 2.5)
    ship.box("Decal", (0.05, 1.0, 1.6), at=(half + 0.01, 1.6, 8.0))
    ship.box("Decal", (0.05, 1.0, 1.6), at=(-half - 0.01, 1.6, 8.0))
    ship.box("Paint", (4.2, 2.6, 6), at=(0, 3.8, -3.5), taper=0.9)
    ship.box("Paint", (3.4, 1.6, 3.6), at=(0, 5.9, -2.6), taper=0.85)
    ship.box("Window", (3.0, 0.35, 0.05), at=(0, 6.1, -0.8))
    ship.box("Window", (0.05, 0.35, 2.6), at=(1.5, 6.1, -2.6))
    ship.box("Window", (0.05, 0.35, 2.6), at=(-1.5, 6.1, -2.6))
    ship.cyl("Dark", 0.7, 2.6, at=(0, 5.6, -6.8), sides=10, radius2=0.6)
    ship.cyl("Dark", 0.12, 5.0, at=(0, 8.9, -3.2), sides=6)
    ship.box("Dark", (2.2, 0.12, 0.12), at=(0, 10.2, -3.2))
    ship.box("Metal", (1.6, 0.5, 0.1), at=(0, 11.2, -3.2), rot=(0, 30, 0))
    ship.box("Lamp", (0.2, 0.2, 0.2), at=(0, 11.5, -3.2))
    ship.box("RedGlow", (0.15, 0.15, 0.15), at=(-1.1, 10.3, -3.2))
    ship.box("Glow", (0.15, 0.15, 0.15), at=(1.1, 10.3, -3.2))
    for name, z, facing in (("GunFront", 6.5, 0), ("GunBack", -8.6, 180)):
        gun = Node(name, (0, 2.5, z))
        gun.cyl("Paint", 1.0, 0.5, at=(0, 0.25, 0), sides=10)
        gun.box("Paint", (1.4, 0.7, 1.6), at=(0, 0.8, 0), taper=0.8, rot=(0, facing, 0))
        for x in (-0.3, 0.3):
            tip = 1.9 if facing == 0 else -1.9
            gun.cyl("Metal", 0.1, 2.2, at=(x, 0.85, tip), rot=(90, 0, 0), sides=8)
        ship.add(gun)
    return ship


MODELS = {
    "Robot": robot,
    "RobotCar": lambda: car("RobotCar"),
    "RobotJet": jet,
    "RobotJetBody": jet_body,
    "RobotJetWings": jet_wings,
    "EnemyRobot": enemy_robot,
    "GroundGunner": lambda: soldier("GroundGunner", "Olive"),
    "Zombie": lambda: soldier("Zombie", "Rags", weapon=False, head_mat="ZombieSkin", hunch=0.25, arms_forward=True),
    "Civilian": lambda: soldier("Civilian", "Shirt", weapon=False),
    "Turret": turret,
    "TurretBase": turret_base,
    "TurretHead": turret_head,
    "Tank": tank,
    "TankHull": tank_hull,
    "TankTurret": tank_turret,
    "EnemyCar": lambda: car("EnemyCar", length=4.6, width=2.1, sporty=False, gun=True),
    "TrafficCar": lambda: car("TrafficCar", length=4.0, width=1.8, sporty=False),
    "Missile": missile,
    "Dragon": dragon,
    "Crate": crate,
    "CrateBox": crate_box,
    "Barrel": barrel,
    "Building": lambda: building("Building", 4, 10, 8),
    "Tower": lambda: building("Tower", 9, 8, 8),
    "Tree": tree,
    "StreetLamp": street_lamp,
    "Panther": panther,
    "Beast": beast,
    "Crocodile": crocodile,
    "Flyer": flyer,
    "Warship": warship,
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in MODELS.items():
        write_glb(OUT / f"{name}.glb", make())
        (OUT / f"{name}.json").write_text(json.dumps(mark({"gltf": f"{name}.glb"}, "gen_models.py")) + "\n")


if __name__ == "__main__":
    sys.exit(generated.run(main, sys.argv[1:], "gen_models.py"))
