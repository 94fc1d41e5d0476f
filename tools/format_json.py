#!/usr/bin/env python3
"""Writes the asset JSON files in the house style: two-space indents, and any value whose
one-line form fits in the line (a vector, a reference, a short record) kept on one line.

    python3 tools/format_json.py            # formats every .json under assets/
    python3 tools/format_json.py --check    # lists the files that are not formatted, exit 1
    python3 tools/format_json.py FILE...    # formats just these files
"""
import json
import pathlib
import sys

WIDTH = 100


def inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def render(value, indent):
    flat = inline(value)
    if not isinstance(value, (dict, list)) or len(flat) + indent <= WIDTH:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f"{pad}{json.dumps(k, ensure_ascii=False)}: {render(v, indent + 2)}"
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + render(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def mark(doc, generator):
    """`doc` with the generator that owns it named first ("generator": "tools/gen_levels.py")."""
    return {"generator": f"tools/{generator}", **{k: v for k, v in doc.items() if k != "generator"}}


def write_generated(root, docs, generator, args):
    """Writes a generator's documents ({path under root: JSON value}) in the house style, each
    marked with the generator that owns it, or with --check in args lists those that differ from
    what it would write and returns 1."""
    check = "--check" in args
    stale = []
    for rel, doc in docs.items():
        doc = mark(doc, generator)
        path = root / rel
        new = render(doc, 0) + "\n"
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if new != old:
            stale.append(rel)
            if not check:
                path.write_text(new, encoding="utf-8")
    if check and stale:
        for rel in stale:
            print(f"out of date: assets/{rel} (run python3 tools/{generator})")
        return 1
    return 0


def formatted(path):
    text = path.read_text(encoding="utf-8")
    return render(json.loads(text), 0) + "\n", text


def main(args):
    check = "--check" in args
    files = [pathlib.Path(a) for a in args if a != "--check"]
    if not files:
        root = pathlib.Path(__file__).resolve().parent.parent / "assets"
        files = sorted(root.rglob("*.json"))
    stale = []
    for path in files:
        new, old = formatted(path)
        if new != old:
            stale.append(path)
            if not check:
                path.write_text(new, encoding="utf-8")
    if check and stale:
        for path in stale:
            print(f"not formatted: {path} (run python3 tools/format_json.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
