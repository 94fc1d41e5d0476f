#!/usr/bin/env python3
"""Fails when a type described in engine/ or game/ is on no registration list.

Types register explicitly (MS_REGISTER in engine/runtime/EngineTypes.cpp and in each game
folder's Register<Folder>.cpp); one left off would be unknown to every scene file. Run from the
repository root, or pass it as the first argument. With --fix, a missing type is added at the
end of its folder's list (a type whose base is in the same list may need moving after it).
"""
import pathlib
import re
import sys

args = [a for a in sys.argv[1:] if a != "--fix"]
fix = "--fix" in sys.argv[1:]
root = pathlib.Path(args[0] if args else ".")
described = re.compile(r"^\s*(?:MS_(?:REFLECT|RECORD|ENUM)\((\w+)|MS_ASSET_KIND\((\w+)\)|void msRegister_(\w+)\(\))", re.M)
listed = re.compile(r"MS_REGISTER\((\w+)\)")

problems = []
for area in ("engine", "game"):
    names = {}
    for src in sorted((root / area).rglob("*.cpp")):
        for m in described.finditer(src.read_text(encoding="utf-8")):
            name = m.group(1) or (m.group(2) and m.group(2) + "Kind") or m.group(3)
            names.setdefault(name, src.relative_to(root))
    registered = set()
    for src in sorted((root / area).rglob("*.cpp")):
        registered.update(listed.findall(src.read_text(encoding="utf-8")))
    for name, src in sorted(names.items()):
        if name in registered:
            continue
        if fix:
            rel = src.relative_to(area)
            folder = rel.parts[0]
            if area == "engine":
                lst = root / "engine/runtime/EngineTypes.cpp"
            else:
                lst = root / area / folder / f"Register{folder[:1].upper()}{folder[1:]}.cpp"
            text = lst.read_text(encoding="utf-8")
            end = text.rindex("\n}\n")
            lst.write_text(text[:end] + f"\n    MS_REGISTER({name});" + text[end:], encoding="utf-8")
            print(f"{lst.relative_to(root)}: added {name}")
        else:
            problems.append(f"{src}: {name} is on no registration list (add MS_REGISTER({name}))")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
