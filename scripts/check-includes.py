#!/usr/bin/env python3
"""The include rules, checked on every source file:

- the engine's modules and the game's folders include only those ranked below them (layers.txt);
  every folder of engine/ and game/ is ranked there, and docs/architecture.md lists the engine's
  modules in that order;
- nothing in engine/ includes game/ or app/;
- nothing in game/ includes a backend (Bullet, Recast/Detour, SDL, OpenGL/epoxy, ImGui, SQLite);
- app/ reaches OpenGL through app/desktop/Gl.h only (the web build has WebGL 2, not libepoxy).

The files directly in game/ (the registration lists, the helpers every folder shares) sit below
every game folder.

Run from the repository root, or pass it as the first argument. Prints each fault and exits 1.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
backend = re.compile(
    r"^(bullet/|btBullet|Bullet|LinearMath/|BulletCollision/|BulletDynamics/"
    r"|Recast|Detour|DetourCrowd|recastnavigation/"
    r"|SDL|SDL2/|GL/|GLES|epoxy/|KHR/"
    r"|imgui|backends/imgui"
    r"|sqlite3)"
)
sources = (".h", ".hpp", ".cpp", ".cc", ".inl")
problems = []


def read_layers():
    """{"engine": [module, ...], "game": [folder, ...]}, lowest first."""
    layers = {}
    path = root / "layers.txt"
    for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        area, sep, names = line.partition(":")
        if not sep or area.strip() not in ("engine", "game") or area.strip() in layers:
            problems.append(f"layers.txt:{n}: expected \"engine: a b c\" or \"game: a b c\", each once")
            continue
        layers[area.strip()] = names.split()
    return layers


layers = read_layers()
rank = {area: {name: i for i, name in enumerate(names)} for area, names in layers.items()}

for area in ("engine", "game"):
    folders = sorted(p.name for p in (root / area).iterdir() if p.is_dir()) if (root / area).is_dir() else []
    for folder in folders:
        if folder not in rank.get(area, {}):
            problems.append(f"{area}/{folder}/: not ranked in layers.txt")
    for name in layers.get(area, []):
        if name not in folders:
            problems.append(f"layers.txt: {area}/{name}/ does not exist")


def folder_of(area, parts):
    """The ranked folder a path inside `area` belongs to; None for a file directly in it."""
    return parts[0] if len(parts) > 1 else None


for area in ("engine", "game"):
    order = rank.get(area, {})
    for src in sorted((root / area).rglob("*")):
        if src.suffix not in sources or not src.is_file():
            continue
        rel = src.relative_to(root).as_posix()
        mine = folder_of(area, src.relative_to(root / area).parts)
        text = src.read_text(encoding="utf-8", errors="replace")
        for m in include.finditer(text):
            path = m.group(2)
            where = f"{rel}:{text.count(chr(10), 0, m.start()) + 1}"
            if area == "engine" and m.group(1) == '"' and path.split("/")[0] in ("game", "app"):
                problems.append(f"{where}: the engine includes {path}")
            if area == "game" and backend.match(path):
                problems.append(f"{where}: a behaviour includes the backend header {path}")
            if m.group(1) != '"' or not path.startswith(area + "/"):
                continue
            theirs = folder_of(area, path.split("/")[1:])
            if theirs is None or theirs == mine:
                continue  # the files directly in game/, below everything; a folder's own files
            if mine is None:
                problems.append(f"{where}: a file directly in {area}/ includes {path}; only the folders include")
            elif mine in order and theirs in order and order[theirs] > order[mine]:
                problems.append(f"{where}: {mine} includes {path}, of {area}/{theirs}/, which layers.txt ranks above it")

# The window's code reaches OpenGL through app/desktop/Gl.h only: the browser build compiles the
# same files against WebGL 2, where there is no libepoxy.
for src in sorted((root / "app").rglob("*")):
    if src.suffix not in sources or not src.is_file() or src.relative_to(root).as_posix() == "app/desktop/Gl.h":
        continue
    text = src.read_text(encoding="utf-8", errors="replace")
    for m in include.finditer(text):
        if m.group(2).startswith(("epoxy/", "GL/", "GLES")):
            where = f"{src.relative_to(root).as_posix()}:{text.count(chr(10), 0, m.start()) + 1}"
            problems.append(f"{where}: includes {m.group(2)}; include \"app/desktop/Gl.h\" instead (the web build has WebGL 2)")

# The module table of docs/architecture.md follows the ranked list.
docs = root / "docs" / "architecture.md"
if docs.is_file() and "engine" in layers:
    listed = []
    for cells in re.findall(r"^\|\s*([a-z][a-z, ]*?)\s*\|", docs.read_text(encoding="utf-8"), re.M):
        listed += [c.strip() for c in cells.split(",") if c.strip() in rank["engine"]]
    if listed != layers["engine"]:
        problems.append(
            "docs/architecture.md: the module table lists " + " ".join(listed) + "; layers.txt ranks them "
            + " ".join(layers["engine"])
        )

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
