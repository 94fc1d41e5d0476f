#!/usr/bin/env python3
"""Checks that every button (and pedal) caption in the scenes and templates under assets/ reads at least
4.5:1 against its own button colour (WCAG 2.1 AA for text): the colour of the button's image
against the colour of its caption (a Text on the button or on a direct child of it).

    python3 scripts/check-contrast.py [ASSETS_DIR]    # exit 1 and a list when a caption fails
"""
import json
import pathlib
import sys

# The menus' generator picks its caption colours by the same measure.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tools"))
from gen_menus import contrast  # noqa: E402

DEFAULT_TEXT = [0.196, 0.196, 0.196, 1]  # the engine's default text colour
DEFAULT_IMAGE = [1, 1, 1, 1]
MINIMUM = 4.5


def colour(v, default):
    if v is None:
        return default
    if isinstance(v, str):
        h = v.lstrip("#")
        vals = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
        return vals + [1] * (4 - len(vals))
    return list(v) + [1] * (4 - len(v))


class Assets:
    def __init__(self, root):
        self.root = root
        self.templates = {}

    def template(self, name):
        if name not in self.templates:
            path = self.root / "templates" / f"{name}.json"
            doc = json.loads(path.read_text(encoding="utf-8")) if path.exists() else {"objects": []}
            self.templates[name] = doc["objects"][0] if doc.get("objects") else {}
        return self.templates[name]

    def resolved(self, o):
        """The object with its template's root merged under it: components by type, fields over
        fields; children of both."""
        if "template" not in o:
            return o
        base = self.resolved(self.template(o["template"]))
        comps = {c["type"]: dict(c.get("fields", {})) for c in base.get("components", [])}
        order = [c["type"] for c in base.get("components", [])]
        for c in o.get("components", []):
            if c["type"] not in comps:
                order.append(c["type"])
                comps[c["type"]] = {}
            comps[c["type"]].update(c.get("fields", {}))
        merged = dict(o)
        merged["components"] = [{"type": t, "fields": comps[t]} for t in order]
        merged["children"] = base.get("children", []) + o.get("children", [])
        return merged


def fields(o, kind):
    for c in o.get("components", []):
        if c["type"] == kind:
            return c.get("fields", {})
    return None


PRESSABLE = ("Button", "HeldButton", "VehiclePedal", "EventTrigger")


def pressable(o):
    """Fields of the component that takes presses on `o` (buttons and the car's pedals), or None."""
    for kind in PRESSABLE:
        if (f := fields(o, kind)) is not None:
            return f
    return None


def check(assets, o, where, failures):
    o = assets.resolved(o)
    path = f"{where}/{o.get('name', o.get('template', '?'))}"
    image, button = fields(o, "Image"), pressable(o)
    if image is not None and button is not None:
        bg = colour(image.get("color"), DEFAULT_IMAGE)
        captions = []
        if (t := fields(o, "Text")) is not None:
            captions.append(t)
        for child in o.get("children", []):
            child = assets.resolved(child)
            if (t := fields(child, "Text")) is not None and pressable(child) is None:
                captions.append(t)
        for t in captions:
            if not t.get("text"):
                continue
            ratio = contrast(colour(t.get("color"), DEFAULT_TEXT), bg)
            if ratio < MINIMUM:
                failures.append(f"{path}: \"{t['text']}\" {ratio:.2f}:1")
    for child in o.get("children", []):
        check(assets, child, path, failures)


def main(args):
    root = pathlib.Path(args[0]) if args else pathlib.Path(__file__).resolve().parent.parent / "assets"
    assets = Assets(root)
    failures = []
    for folder in ("scenes", "templates"):
        for f in sorted((root / folder).glob("*.json")):
            doc = json.loads(f.read_text(encoding="utf-8"))
            for o in doc.get("objects", []):
                check(assets, o, f"{folder}/{f.stem}", failures)
    for line in failures:
        print(f"caption below {MINIMUM}:1 against its button: {line}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
