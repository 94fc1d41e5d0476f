#!/usr/bin/env python3
"""Fails when a type described in engine/ or game/ is on no registration list.

Types register explicitly (MS_REGISTER in engine/runtime/EngineTypes.cpp and in each game
folder's Register<Folder>.cpp); one left off would be unknown to every scene file. Run from the
repository root, or pass it as the first argument.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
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
        if name not in registered:
            problems.append(f"{src}: {name} is on no registration list (add MS_REGISTER({name}))")

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
