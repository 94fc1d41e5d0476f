#!/usr/bin/env python3
"""Bakes the navigation meshes of the story levels and the arenas into assets/navmesh/.

Each run plays a level (or an arena fight) headless with the autopilot through the game's own
`mechshift run --headless ... --bake-navmesh FILE`: every navigation mesh the run builds is stored
with the inputs it was built from, and the game then loads it instead of building it again. A
level edited since its bake still plays; its changed stages are built as before, only slower.

A story level is played twice, with seed 3 and with the game's default seed (a level's random
placings can change what a stage is built from), and its file holds the meshes of both runs: the
first run's in the order it built them, then those only the second built.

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
    """Name of each file, the options of each run it holds the meshes of, and the script they need (or None)."""
    out = []
    for n in range(1, 25):
        level = ["--level", str(n), "--autopilot"]
        out.append((f"level{n:02d}", [level + ["--seed", "3"], level], None))
    for k in range(ARENA_FIGHTS):
        script = {"store": {"Level": k, "ArenaForm": 0}, "scene": "GameScene", "autopilot": True}
        out.append((f"arena-fight{k + 1:02d}", [["--seed", "4", "--seconds", "200"]], script))
    out.append(("enemy-arena", [["--script", str(ROOT / "scripts" / "enemy-arena.json"), "--seconds", "22"]], None))
    return out


HEAD = 8 + 4 * 3  # "MSNAVBAK", layout, Detour version, mesh count
ENTRY_HEAD = 8 * 3 + 4 + 8 * 2  # key (low, high, length), data size, data hash


def entries(data):
    """The header's layout and version bytes, and each mesh as (key bytes, whole entry bytes)."""
    count = int.from_bytes(data[16:20], "little")
    at, out = HEAD, []
    for _ in range(count):
        size = int.from_bytes(data[at + 24:at + 28], "little")
        out.append((data[at:at + 24], data[at:at + ENTRY_HEAD + size]))
        at += ENTRY_HEAD + size
    return data[8:16], out


def merge(files):
    """One file's bytes holding every mesh of `files`, each key once, in the order first met."""
    version, seen, held = None, set(), []
    for data in files:
        version, found = entries(data)
        for key, entry in found:
            if key not in seen:
                seen.add(key)
                held.append(entry)
    return b"MSNAVBAK" + version + len(held).to_bytes(4, "little") + b"".join(held)


def bake_one(binary, tmp, options, script, out):
    args = [binary, "run", "--headless", "--assets", str(ROOT / "assets"), "--data-dir", str(tmp / "data")] + options
    if script is not None:
        path = tmp / "run.json"
        path.write_text(json.dumps(script))
        args += ["--script", str(path)]
    args += ["--bake-navmesh", str(out)]
    env = dict(os.environ, XDG_DATA_HOME=str(tmp), HOME=str(tmp))
    r = subprocess.run(args, capture_output=True, text=True, env=env)
    return r.returncode, (r.stdout + r.stderr).strip().splitlines()


def bake(binary, name, option_sets, script, check):
    target = OUT / f"{name}.navmesh"
    if check and not target.exists():
        return False, f"{target.relative_to(ROOT)} is missing; bake it with tools/bake_navmesh.py"
    built = []
    with tempfile.TemporaryDirectory(prefix="mechshift-bake-") as tmp:
        for i, options in enumerate(option_sets):
            run_dir = pathlib.Path(tmp) / str(i)
            run_dir.mkdir()
            out = run_dir / "built.navmesh"
            code, said = bake_one(binary, run_dir, options, script, out)
            if code != 0:
                return False, f"{name}: failed (exit {code}): {' '.join(options)}\n  " + "\n  ".join(said[-8:])
            built.append(out.read_bytes())
    data = merge(built)
    meshes = len(entries(data)[1])
    if check:
        if target.read_bytes() != data:
            return False, f"{name}: {target.relative_to(ROOT)} is not what its runs build now ({meshes} meshes); " \
                          "bake again with tools/bake_navmesh.py"
        return True, f"{name}: {target.relative_to(ROOT)} holds its runs' {meshes} navigation meshes"
    target.write_bytes(data)
    return True, f"{name}: baked {meshes} navigation meshes into {target.relative_to(ROOT)}"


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
