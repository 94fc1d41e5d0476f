#!/usr/bin/env python3
"""Bakes the navigation meshes of the story levels and the arenas into assets/navmesh/.

Each run plays a level (or an arena fight) headless with the autopilot through the game's own
`mechshift run --headless ... --bake-navmesh FILE`: every navigation mesh the run builds is stored
with the inputs it was built from, and the game then loads it instead of building it again. A
level edited since its bake still plays; its changed stages are built as before, only slower.

    python3 tools/bake_navmesh.py                  # bake every file again
    python3 tools/bake_navmesh.py level03 level04  # only these
    python3 tools/bake_navmesh.py --check          # fail when a file is not what its run builds now

--binary names the game (default build/release/app/mechshift), --jobs how many runs go at once.
"""
import argparse
import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "navmesh"
ARENA_FIGHTS = 15  # the arena's "Level" 0 to 14; the fighter does not change the ground


def runs():
    """Name of each file, the run's options, and the script it needs (or None)."""
    out = []
    for n in range(1, 25):
        out.append((f"level{n:02d}", ["--level", str(n), "--autopilot", "--seed", "3"], None))
    for k in range(ARENA_FIGHTS):
        script = {"store": {"Level": k, "ArenaForm": 0}, "scene": "GameScene", "autopilot": True}
        out.append((f"arena-fight{k + 1:02d}", ["--seed", "4", "--seconds", "200"], script))
    out.append(("enemy-arena", ["--script", str(ROOT / "scripts" / "enemy-arena.json"), "--seconds", "22"], None))
    return out


def bake(binary, name, options, script, check):
    target = OUT / f"{name}.navmesh"
    if check and not target.exists():
        return False, f"{target.relative_to(ROOT)} is missing; bake it with tools/bake_navmesh.py"
    with tempfile.TemporaryDirectory(prefix="mechshift-bake-") as tmp:
        args = [binary, "run", "--headless", "--assets", str(ROOT / "assets"), "--data-dir", tmp] + options
        if script is not None:
            path = pathlib.Path(tmp) / "run.json"
            path.write_text(json.dumps(script))
            args += ["--script", str(path)]
        args += ["--check-navmesh" if check else "--bake-navmesh", str(target)]
        env = dict(os.environ, XDG_DATA_HOME=tmp, HOME=tmp)
        r = subprocess.run(args, capture_output=True, text=True, env=env)
    said = (r.stdout + r.stderr).strip().splitlines()
    return r.returncode == 0, f"{name}: " + (said[-1] if said else f"exit {r.returncode}") if r.returncode == 0 else \
        f"{name}: failed (exit {r.returncode})\n  " + "\n  ".join(said[-8:])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("names", nargs="*", help="only these files (level03, arena-fight01, enemy-arena, ...)")
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--binary", default=str(ROOT / "build" / "release" / "app" / "mechshift"))
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    a = ap.parse_args()
    todo = runs()
    known = {name for name, _, _ in todo}
    unknown = [n for n in a.names if n not in known]
    if unknown:
        print(f"bake_navmesh: no run named {', '.join(unknown)}", file=sys.stderr)
        return 2
    if a.names:
        todo = [r for r in todo if r[0] in a.names]
    OUT.mkdir(parents=True, exist_ok=True)
    ok = True
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for good, message in pool.map(lambda r: bake(a.binary, *r, a.check), todo):
            print(message, file=sys.stdout if good else sys.stderr)
            ok = ok and good
    if a.check and not a.names:
        for f in sorted(OUT.glob("*.navmesh")):
            if f.stem not in known:
                print(f"{f.relative_to(ROOT)}: no run bakes it; remove it", file=sys.stderr)
                ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
