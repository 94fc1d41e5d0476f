#!/usr/bin/env python3
"""Kill test of the settings store: plays autopiloted levels headless and SIGKILLs the game at
random moments, again and again on the same data directory. After every kill it checks that
settings.db passes PRAGMA integrity_check, that the game never had to move it aside, and that it
holds every write the event log shows as committed (the game logs a write once it has returned).

    python3 tools/killtest.py --kills 50          # the short run CI makes
    python3 tools/killtest.py --kills 5000        # the full run

Exit 0 when every check passed; otherwise 1, with the data directory kept for a look.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def as_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        if a is None or b is None:
            return a is b
        return as_float32(float(a)) == as_float32(float(b))
    return a == b


def read_store(path):
    """The store's rows and the integrity verdict. SQLite replays the write-ahead log the kill
    left behind, as the game does when it next opens the file."""
    db = sqlite3.connect(path)
    try:
        verdict = [row[0] for row in db.execute("PRAGMA integrity_check")]
        rows = {}
        # A kill between creating the file and creating the table leaves an empty database.
        if db.execute("SELECT 1 FROM sqlite_schema WHERE name = 'settings'").fetchone():
            rows = {k: (v if kind == "int" else (None if v is None else float(v)))
                    for k, kind, v in db.execute("SELECT key, kind, value FROM settings")}
    finally:
        db.close()
    return verdict, rows


def logged_writes(path):
    """Store writes in the event log, in order. The kill may cut the last line short, or come
    before the log was opened."""
    writes = []
    if not os.path.exists(path):
        return writes
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    for i, line in enumerate(lines):
        if not line.strip():
            continue
        try:
            event = json.loads(line)
        except ValueError:
            if i >= len(lines) - 2:
                break  # the line being written when the kill came
            raise
        if event.get("type") == "store":
            writes.append((event["key"], event["value"]))
    return writes


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kills", type=int, default=50, help="how many kills to make (default 50)")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/release/app/mechshift"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--seed", type=int, default=None, help="seed of the kill moments (default: random, printed)")
    ap.add_argument("--max-delay", type=float, default=1.2, help="latest kill after start, in seconds")
    args = ap.parse_args()
    if args.kills < 1:
        ap.error("--kills must be 1 or more")
    if not os.access(args.binary, os.X_OK):
        ap.error(f"no game binary at {args.binary} (build first, or pass --binary)")

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="mechshift-killtest-")
    data, events, errlog = (os.path.join(work, n) for n in ("data", "events.jsonl", "stderr.txt"))
    db_path = os.path.join(data, "settings.db")
    print(f"kill test: {args.kills} kills, seed {seed}, data in {work}", flush=True)

    state = {}  # what the store held after the last check
    kills = finished = writes_checked = in_flight = 0
    started = time.monotonic()

    def fail(msg):
        print(f"kill test: FAILED after {kills} kills: {msg}\n  data kept in {work}", file=sys.stderr)
        sys.exit(1)

    while kills < args.kills:
        level, run_seed = rng.randint(1, 3), rng.randrange(1 << 31)
        if os.path.exists(events):
            os.remove(events)  # a run killed before it opens its log must not be read as the last one
        with open(errlog, "wb") as err:
            proc = subprocess.Popen(
                [args.binary, "run", "--headless", "--autopilot", "--level", str(level), "--seed", str(run_seed),
                 "--assets", args.assets, "--data-dir", data, "--events", events],
                stdout=subprocess.DEVNULL, stderr=err)
            try:
                proc.wait(timeout=rng.uniform(0.005, args.max_delay))
                killed = False
            except subprocess.TimeoutExpired:
                proc.send_signal(signal.SIGKILL)
                proc.wait()
                killed = True
        if killed:
            kills += 1
        else:
            finished += 1
            if proc.returncode != 0:
                fail(f"a run that was not killed exited {proc.returncode}: " + open(errlog).read()[-2000:])

        with open(errlog, errors="replace") as f:
            said = f.read()
        if "settings:" in said:
            fail("the game reported trouble with its store: " + said.strip())
        aside = [n for n in os.listdir(data) if ".corrupt-" in n] if os.path.isdir(data) else []
        if aside:
            fail("the store was moved aside: " + ", ".join(aside))
        if not os.path.exists(db_path):
            if os.path.exists(events) and logged_writes(events):
                fail("writes were logged but there is no settings.db")
            continue

        verdict, rows = read_store(db_path)
        if verdict != ["ok"]:
            fail("integrity_check: " + "; ".join(verdict))
        history = {k: [v] for k, v in state.items()}
        expected = dict(state)
        for key, value in logged_writes(events):
            expected[key] = value
            history.setdefault(key, []).append(value)
            writes_checked += 1
        wrong = [k for k in set(expected) | set(rows)
                 if k not in rows or k not in expected or not same(rows[k], expected[k])]
        # A kill between a write and its log line leaves a value the log has not seen yet; that
        # is one key at most, with a value new to it. A lost write would show an older value.
        if killed and len(wrong) == 1 and wrong[0] in rows and not any(same(rows[wrong[0]], v) for v in history.get(wrong[0], [])):
            in_flight += 1
        elif wrong:
            fail("; ".join(f"{k}: store holds {rows.get(k, 'nothing')}, log says {expected.get(k, 'nothing')}"
                           for k in sorted(wrong)))
        state = rows
        if kills and kills % 500 == 0 and killed:
            print(f"  {kills} kills, {writes_checked} writes checked", flush=True)

    shutil.rmtree(work, ignore_errors=True)
    print(f"kill test: passed: {kills} kills ({finished} runs ended on their own), {writes_checked} logged writes "
          f"checked, {in_flight} caught between store and log, store intact, {time.monotonic() - started:.0f} s")


if __name__ == "__main__":
    main()
