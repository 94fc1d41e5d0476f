#!/usr/bin/env python3
"""The include rules, checked on every source file:

- the engine's modules (the folders of engine/) include one another without a cycle;
- nothing in engine/ includes game/ or app/;
- nothing in game/ includes a backend (Bullet, Recast/Detour, SDL, OpenGL/epoxy, ImGui, SQLite).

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
edges = {}  # module -> {included module: first file that includes it}
for area in ("engine", "game"):
    for src in sorted((root / area).rglob("*")):
        if src.suffix not in sources or not src.is_file():
            continue
        rel = src.relative_to(root).as_posix()
        text = src.read_text(encoding="utf-8", errors="replace")
        for m in include.finditer(text):
            path = m.group(2)
            line = text.count("\n", 0, m.start()) + 1
            where = f"{rel}:{line}"
            if area == "engine" and m.group(1) == '"' and path.split("/")[0] in ("game", "app"):
                problems.append(f"{where}: the engine includes {path}")
            if area == "game" and backend.match(path):
                problems.append(f"{where}: a behaviour includes the backend header {path}")
            if area == "engine" and path.startswith("engine/"):
                mine = src.relative_to(root / "engine").parts[0]
                theirs = path.split("/")[1]
                if theirs != mine and "/" in path[len("engine/"):]:
                    edges.setdefault(mine, {}).setdefault(theirs, where)

# Cycles: a depth-first walk; every back edge closes one.
state = {}
stack = []
seen_cycles = set()


def walk(node):
    state[node] = 1
    stack.append(node)
    for nxt in sorted(edges.get(node, {})):
        if state.get(nxt) == 1:
            cycle = stack[stack.index(nxt):] + [nxt]
            key = frozenset(zip(cycle, cycle[1:]))
            if key not in seen_cycles:
                seen_cycles.add(key)
                steps = ", ".join(f"{a} -> {b} ({edges[a][b]})" for a, b in zip(cycle, cycle[1:]))
                problems.append(f"engine modules include one another in a cycle: {steps}")
        elif state.get(nxt) is None:
            walk(nxt)
    stack.pop()
    state[node] = 2


for module in sorted(edges):
    if state.get(module) is None:
        walk(module)

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
