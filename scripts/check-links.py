#!/usr/bin/env python3
"""Fails when an engine module's library needs a symbol that only a module ranked above it
defines (layers.txt): a call back up the order that no include shows, such as a member function
declared in a lower module's header and defined in a higher module's source.

Usage: check-links.py LIBRARY_DIR [REPO_ROOT], where LIBRARY_DIR holds libengine_<module>.a.
"""
import pathlib
import subprocess
import sys

libdir = pathlib.Path(sys.argv[1])
root = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ".")
modules = []
for line in (root / "layers.txt").read_text(encoding="utf-8").splitlines():
    line = line.split("#", 1)[0].strip()
    if line.startswith("engine:"):
        modules = line.split(":", 1)[1].split()


def symbols(lib, flag):
    """The mangled names an archive defines or needs."""
    out = subprocess.run(["nm", "--format=posix", flag, str(lib)], capture_output=True, text=True, check=True)
    found = set()
    for row in out.stdout.splitlines():
        parts = row.split()
        if len(parts) < 2 or row.endswith(":"):
            continue  # an object's header line
        if flag == "--defined-only" and parts[1] in "VvWwu":
            continue  # inline and template code, which every user may carry a copy of
        found.add(parts[0])
    return found


def shown(name):
    out = subprocess.run(["c++filt", name], capture_output=True, text=True)
    return out.stdout.strip() or name


defined, needed = {}, {}
for m in modules:
    lib = libdir / f"libengine_{m}.a"
    if not lib.is_file():
        print(f"{lib}: not built")
        sys.exit(1)
    defined[m] = symbols(lib, "--defined-only")
    needed[m] = symbols(lib, "--undefined-only")

problems = []
for i, m in enumerate(modules):
    own_and_below = set().union(*(defined[x] for x in modules[: i + 1]))
    for later in modules[i + 1:]:
        for name in sorted((needed[m] - own_and_below) & defined[later]):
            problems.append(f"engine_{m} needs {shown(name)}, which only engine_{later} (ranked above it) defines")
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
