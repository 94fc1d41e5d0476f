#!/usr/bin/env python3
"""Kill test of the settings store: plays the game headless and SIGKILLs it at random moments
inside its runs, again and again on one data directory. The runs drive what earns and spends:
autopiloted story levels (all 24: kill rewards, the win and its screen), the robot shop, the daily
rewards, the free-coins video, and the scene set bought with coins.

After every run it checks that settings.db passes PRAGMA integrity_check and was never moved
aside, and that it holds exactly what the event logs say was committed, key by key over the
whole history: the game logs each write as it makes it (with its transaction, "txn") and each
transaction once it is on the disk ("commit"). The one transaction a kill may cut, logged but
not yet committed, must be in the store whole or not at all; so must every group of writes.

    python3 tools/killtest.py --kills 50          # the short run CI makes
    python3 tools/killtest.py --kills 3000        # the full one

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
DAILY_EPOCH = 1577836800  # the daily rewards' clock counts from 2020-01-01
PRICES = {1: 2500, 2: 2500, 3: 4000, 4: 2500, 5: 2500, 6: 6000, 7: 2500, 8: 2500}
SCENE_SET_PRICE = 20000


def as_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        if a is None or b is None:
            return a is b
        return as_float32(float(a)) == as_float32(float(b))
    return a == b


def same_state(a, b):
    return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)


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


def read_log(path):
    """The store's transactions in the event log, in order: (txn, [(key, value)...], committed).
    The kill may cut the last line short, or come before the log was opened."""
    txns, order = {}, []
    if not os.path.exists(path):
        return []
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
        kind = event.get("type")
        if kind == "store":
            t = event["txn"]
            if t not in txns:
                txns[t] = {"writes": [], "committed": False}
                order.append(t)
            txns[t]["writes"].append((event["key"], event["value"]))
        elif kind == "commit":
            txns.setdefault(event["txn"], {"writes": [], "committed": False})["committed"] = True
    return [(t, txns[t]["writes"], txns[t]["committed"]) for t in order]


def step(t, **action):
    return dict(t=round(t, 3), **action)


def menu_script(rng, state):
    """The menu scene: a robot bought, a daily reward claimed, a free-coins video watched."""
    robot = rng.choice(sorted(PRICES))
    store = {"IsFirstTime": 1, "v%d" % robot: 0}
    if state.get("totalGolds", 0) < PRICES[robot]:
        store["totalGolds"] = PRICES[robot] + rng.randrange(0, 3000)
    # A day that came round 30 hours after the last claim; day 3 and 7 give robots.
    store["DailyRewardsLastDay"] = rng.randrange(0, 7)
    store["DailyRewardsLastClaim"] = int(time.time()) - 30 * 3600 - DAILY_EPOCH
    panel = "MenuCanvas/RobotPanel/"
    steps = [step(0.1, click="MenuCanvas/MainmenuPanel/RobotsButton"),
             step(0.2, call="VehicleSelection.RobotClickEvent", arg=robot),
             step(0.3, click=panel + "UnlockButton"),
             step(0.4, click=panel + "UnlockDialog/Box/YesButton"),
             step(0.5, click=panel + "BackButton"),
             step(0.6, click="MenuCanvas/MainmenuPanel/DailyButton"),
             step(0.7, click="MenuCanvas/DailyRewardPanel/Box/ClaimButton"),
             step(0.8, click="MenuCanvas/DailyRewardPanel/Box/CloseButton"),
             step(0.9, click="MenuCanvas/MainmenuPanel/FreeCoinsButton"),
             step(1.0, click="MenuCanvas/RewardedVideoPanel/Box/WatchButton")]
    return {"scene": "LevelSelection", "store": store, "steps": steps,
            "ads": {"interstitial": "never", "rewarded": "ready", "initDelay": 0, "videoSeconds": 0.2,
                    "closeAfter": 0.3}}, 1.6


def scene_set_script(rng, state):
    """The second menu: the scene set bought with coins."""
    store = {"IsFirstTime": 1, "unlockScenes": 0}
    if state.get("totalGolds", 0) < SCENE_SET_PRICE:
        store["totalGolds"] = SCENE_SET_PRICE + rng.randrange(0, 5000)
    p = "MenuCanvas/ModeSelection/"
    steps = [step(0.1, click="MenuCanvas/MainMenuPanel/ModesButton"),
             step(0.2, click=p + "PriceButton"),
             step(0.3, click=p + "UnlockDialog/Box/YesButton")]
    return {"scene": "ArenaMenu", "store": store, "steps": steps, "ads": {"interstitial": "never"}}, 0.6


def classify(writes):
    """Which game action a committed transaction was, for the figures."""
    keys = {k for k, _ in writes}
    if "totalLevel" in keys:
        return "level won"
    if "LevelPoints" in keys:
        return "win screen"
    if "DailyRewardsLastDay" in keys and len(keys) > 1:
        return "daily claim"
    if "unlockScenes" in keys and "totalGolds" in keys:
        return "scene set bought"
    if "totalGolds" in keys and any(k in keys for k in ("v%d" % i for i in PRICES)):
        return "robot bought"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kills", type=int, default=50, help="how many kills to make (default 50)")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/release/app/mechshift"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--seed", type=int, default=None, help="seed of the runs and kill moments (default: random, printed)")
    args = ap.parse_args()
    if args.kills < 1:
        ap.error("--kills must be 1 or more")
    if not os.access(args.binary, os.X_OK):
        ap.error(f"no game binary at {args.binary} (build first, or pass --binary)")

    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="mechshift-killtest-")
    data, events, errlog, script = (os.path.join(work, n) for n in ("data", "events.jsonl", "stderr.txt", "script.json"))
    db_path = os.path.join(data, "settings.db")
    print(f"kill test: {args.kills} kills, seed {seed}, data in {work}", flush=True)

    state = {}  # what the store held after the last check
    history = {}  # every value each key was committed with, in order
    durations = {}  # how long each kind of run takes when it is not killed
    figures = {"runs": 0, "finished": 0, "writes": 0, "groups": 0, "cut": 0, "cut groups": 0, "landed": 0}
    actions = {}
    kills = 0
    started = time.monotonic()

    def fail(msg):
        print(f"kill test: FAILED after {kills} kills: {msg}\n  seed {seed}; data kept in {work}", file=sys.stderr)
        sys.exit(1)

    while kills < args.kills:
        kind = rng.choices(["level", "menu", "scene set"], weights=[5, 4, 1])[0]
        cmd = [args.binary, "run", "--headless", "--assets", args.assets, "--data-dir", data, "--events", events,
               "--seed", str(rng.randrange(1 << 31))]
        if kind == "level":
            level = rng.randint(1, 24)
            kind = f"level {level}"
            cmd += ["--level", str(level), "--autopilot"]
        else:
            text, seconds = (menu_script if kind == "menu" else scene_set_script)(rng, state)
            with open(script, "w") as f:
                json.dump(text, f)
            cmd += ["--script", script, "--seconds", str(seconds)]
        if os.path.exists(events):
            os.remove(events)  # a run killed before it opens its log must not be read as the last one
        # The first run of a kind plays to its end, to learn how long it takes; later ones are
        # killed at a moment within that time, so that nearly every kill lands inside a run.
        delay = rng.uniform(0, 0.9 * durations[kind]) if kind in durations else None
        figures["runs"] += 1
        with open(errlog, "wb") as err:
            t0 = time.monotonic()
            proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err)
            try:
                proc.wait(timeout=delay if delay is not None else 120)
                killed = False
            except subprocess.TimeoutExpired:
                if delay is None:
                    proc.kill()
                    fail(f"a {kind} run did not end in 120 s")
                proc.send_signal(signal.SIGKILL)
                proc.wait()
                killed = True
            if not killed and kind not in durations:
                durations[kind] = time.monotonic() - t0
        if killed:
            kills += 1
        else:
            figures["finished"] += 1
            if proc.returncode != 0:
                fail(f"a {kind} run that was not killed exited {proc.returncode}: " + open(errlog).read()[-2000:])

        with open(errlog, errors="replace") as f:
            said = f.read()
        if "settings:" in said or "another copy" in said:
            fail("the game reported trouble with its store: " + said.strip())
        aside = [n for n in os.listdir(data) if ".corrupt-" in n] if os.path.isdir(data) else []
        if aside:
            fail("the store was moved aside: " + ", ".join(aside))
        txns = read_log(events)
        if not os.path.exists(db_path):
            if txns:
                fail("writes were logged but there is no settings.db")
            continue

        verdict, rows = read_store(db_path)
        if verdict != ["ok"]:
            fail("integrity_check: " + "; ".join(verdict))
        expected = dict(state)
        pending = None
        for i, (txn, writes, committed) in enumerate(txns):
            if not committed:
                # Only the last transaction can be cut; a later one means this one was dropped.
                if i != len(txns) - 1 or not killed:
                    fail(f"{kind}: transaction {txn} ({writes}) was never committed")
                pending = writes
                continue
            before = expected.get("totalGolds")
            for key, value in writes:
                expected[key] = value
                history.setdefault(key, []).append(value)
            figures["writes"] += len(writes)
            if len({k for k, _ in writes}) > 1:
                figures["groups"] += 1
            action = classify(writes)
            if kind == "menu" and [k for k, _ in writes] == ["totalGolds"] and before is not None and \
                    writes[0][1] - before == 500:
                action = "free-coins video"
            if action:
                actions[action] = actions.get(action, 0) + 1

        if pending is not None:
            figures["cut"] += 1
            if len({k for k, _ in pending}) > 1:
                figures["cut groups"] += 1
        if same_state(rows, expected):
            pass  # the cut transaction, if any, is not in the store: all or nothing holds
        else:
            landed = dict(expected)
            for key, value in pending or []:
                landed[key] = value
            if pending is not None and same_state(rows, landed):
                figures["landed"] += 1  # committed, and killed before its commit line was logged
                for key, value in pending:
                    history.setdefault(key, []).append(value)
            else:
                wrong = sorted(k for k in set(rows) | set(expected) | set(landed)
                               if k not in rows or k not in expected or not same(rows[k], expected[k]))
                part = f"; the cut transaction was {pending}" if pending else ""
                fail(f"{kind}, {'killed' if killed else 'ended'}: " +
                     "; ".join(f"{k}: store holds {rows.get(k, 'nothing')}, the log says "
                               f"{expected.get(k, 'nothing')} (history {history.get(k, [])[-5:]})" for k in wrong) +
                     part)
        state = rows
        if kills and killed and kills % 500 == 0:
            print(f"  {kills} kills, {figures['writes']} writes checked", flush=True)

    shutil.rmtree(work, ignore_errors=True)
    driven = ", ".join(f"{n} {a}" for a, n in sorted(actions.items()))
    print(f"kill test: passed: {kills} kills landed inside {figures['runs']} runs ({figures['finished']} ran to "
          f"their end); actions committed: {driven or 'none'}; {figures['writes']} logged writes checked "
          f"({figures['groups']} transactions of several keys), every key's whole history; "
          f"{figures['cut']} kills cut a transaction ({figures['cut groups']} of them a group of writes), "
          f"{figures['landed']} of which had reached the disk whole, the rest not at all; store intact, "
          f"{time.monotonic() - started:.0f} s")


if __name__ == "__main__":
    main()
