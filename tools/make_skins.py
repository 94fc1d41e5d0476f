#!/usr/bin/env python3
"""Writes the nine robot skins as materials: assets/materials/Skin{Body,Head,Jet,Car}<n>.json.
Skin n paints the robot's body and head, the jet and the car of skin n (the car bodies take
skins 0-2, 3-5 and 6-8) in its colours, and its pattern (a texture of tools/gen_textures.py)
over the body, the jet and the car. Edit the palette below and run this again.

    python3 tools/make_skins.py
    python3 tools/make_skins.py --check    # exit 1 when a file differs from what it would write
"""
import json
import pathlib
import sys

import generated
from format_json import mark

# body, head, jet, car: one row per skin index 0 to 8
PALETTE = [
    ("#8a96a3", "#ffe14a", "#8d9aab", "#c8202a"),   # 0 steel and gold, red car
    ("#b3282d", "#f2f2f2", "#a8383c", "#e0e0e0"),   # 1 crimson
    ("#2c5fb8", "#9fd8ff", "#3b6cc4", "#f0c419"),   # 2 cobalt
    ("#3f8f3a", "#d9f27a", "#4f9a44", "#1f1f24"),   # 3 forest
    ("#e07a1f", "#2b2b2b", "#d9822b", "#2c5fb8"),   # 4 ember
    ("#6b3fa0", "#f5a3ff", "#7a4bb0", "#f2f2f2"),   # 5 violet
    ("#26262b", "#d4a017", "#33333a", "#d4a017"),   # 6 night and gold
    ("#e8eef2", "#1fa3a3", "#dfe6ea", "#1fa3a3"),   # 7 frost
    ("#5b6236", "#b8a472", "#646b3c", "#8a7a4a"),   # 8 olive drab
]

# one pattern per skin index 0 to 8
PATTERNS = ["SkinSteel", "SkinStripes", "SkinHex", "SkinCamo", "SkinFlame", "SkinCircuit", "SkinCarbon",
            "SkinFrost", "SkinDigital"]


def main():
    root = pathlib.Path(__file__).resolve().parent.parent / "assets" / "materials"
    for i, colours in enumerate(PALETTE):
        for part, colour in zip(("Body", "Head", "Jet", "Car"), colours):
            material = {"color": colour}
            if part != "Head":
                material["mainTexture"] = PATTERNS[i]
            (root / f"Skin{part}{i}.json").write_text(json.dumps(mark(material, "make_skins.py")) + "\n")

if __name__ == "__main__":
    sys.exit(generated.run(main, sys.argv[1:], "make_skins.py"))
