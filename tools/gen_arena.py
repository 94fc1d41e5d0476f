#!/usr/bin/env python3
"""Writes the arena ("GameScene", stored "Level" 0 to 14) as a whole: the hand-made layout in
assets/layouts/GameScene.json (ground, rocks, fighters, controls, win and loss panels) with the
fifteen fights of the table below added to it: the objects under Arena/Entry0 .. Entry14, the
arena manager's defeat counts, and the pause button and pause screen.
Edit the layout, not the scene: the scene is this script's alone and is rewritten from it.
The arena menu's level buttons (tools/gen_menus.py) show the same table.

    python3 tools/gen_arena.py            # rewrites assets/scenes/GameScene.json
    python3 tools/gen_arena.py --check    # exit 1 when it is out of date
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from format_json import write_generated  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
SCENE = "scenes/GameScene.json"
LAYOUT = "layouts/GameScene.json"

# One row a fight, easiest first: zombies, then the robots (template, count) that wait at the
# far end. Every fight also lets loose its beasts: one from the start, a second from the fifth
# fight on (the spawner's own rule).
ENTRIES = [
    (2, []),
    (3, []),
    (3, [("EnemyRobot", 1)]),
    (4, [("EnemyRobot", 1)]),
    (4, [("EnemyRobot", 2)]),
    (5, [("EnemyRobot", 2)]),
    (5, [("EnemyRobot", 3)]),
    (6, [("EnemyRobot", 2), ("MissileRobot", 1)]),
    (6, [("EnemyRobot", 3), ("MissileRobot", 1)]),
    (7, [("EnemyRobot", 3), ("FlameRobot", 1)]),
    (7, [("EnemyRobot", 3), ("MissileRobot", 1), ("FlameRobot", 1)]),
    (8, [("EnemyRobot", 3), ("MissileRobot", 1), ("FlameRobot", 1)]),
    (9, [("EnemyRobot", 3), ("MissileRobot", 1), ("FlameRobot", 1)]),
    (10, [("EnemyRobot", 3), ("MissileRobot", 1), ("FlameRobot", 1)]),
    (10, [("EnemyRobot", 3), ("MissileRobot", 1), ("FlameRobot", 2), ("BossRobot", 1)]),
]

# The fighter starts at (0, -4) facing +z. Zombies stand on arcs in front of it, robots at the
# far end; the rocks and crates of the scene are kept clear.
START = (0, -4)
ROBOT_SLOTS = [(-10, 30), (10, 30), (-22, 36), (22, 36), (0, 36), (-30, 26), (30, 26), (-16, 40), (16, 40)]
BEAST_POINTS = [((-26, 26), 180), ((26, 26), 180), ((-26, -20), 0), ((26, -20), 0)]
SOLID = [(-12, 10, 4, 4), (14, 16, 5, 3), (6, -8, 1.5, 1.5), (-7, -12, 1.5, 1.5)]   # x, z, width, depth


def beasts(index):
    return 2 if index > 3 else 1


def kills(index):
    zombies, robots = ENTRIES[index]
    return zombies + sum(n for _, n in robots) + beasts(index)


def clear(x, z):
    return all(abs(x - sx) > w / 2 + 1.5 or abs(z - sz) > d / 2 + 1.5 for sx, sz, w, d in SOLID)


def zombie_slots(count):
    """Pairs on widening arcs in front of the start: the far ones (past the 30 m at which a
    zombie notices the player) wait, so a big fight comes in waves."""
    import math
    slots = []
    for k in range(count):
        radius = 13 + 5 * (k // 2)
        side = -1 if k % 2 == 0 else 1
        angle = math.radians(side * (20 + 12 * (k // 2 % 3)))
        x = round(START[0] + radius * math.sin(angle), 2)
        z = round(START[1] + radius * math.cos(angle), 2)
        if not clear(x, z):
            z = round(z + 5, 2)   # behind the rock, not in it
        slots.append((x, z))
    return slots


def entry(index):
    zombies, robots = ENTRIES[index]
    name = f"Entry{index}"
    kids = []
    for i, (x, z) in enumerate(zombie_slots(zombies)):
        kids.append({"template": "Zombie", "name": f"Zombie{i + 1}",
                     "transform": {"position": [x, 0, z], "rotation": [0, 180, 0]}})
    slot = 0
    for tmpl, count in robots:
        for i in range(count):
            x, z = ROBOT_SLOTS[slot]
            slot += 1
            kids.append({"template": tmpl, "name": f"{tmpl}{i + 1}",
                         "transform": {"position": [x, 0, z], "rotation": [0, 180, 0]}})
    for i, ((x, z), yaw) in enumerate(BEAST_POINTS):
        kids.append({"name": f"BeastPoint{i + 1}", "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}})
    kids.append({"name": "BeastSpawner", "components": [{"type": "SpawnEnemy", "fields": {
        "LionTemplate": "Beast", "waitTime": 3,
        "LionPosition": [{"ref": f"Arena/{name}/BeastPoint{i + 1}"} for i in range(len(BEAST_POINTS))]}}]})
    return {"name": name, "active": False, "children": kids}


def caption(index):
    """What the menu's level button promises, on two lines."""
    zombies, robots = ENTRIES[index]
    n = sum(c for _, c in robots)
    b = beasts(index)
    first = f"{zombies} ZOMBIES, {b} BEAST" + ("S" if b > 1 else "")
    second = (f"{n} ROBOT" + ("S" if n > 1 else "") if n else "NO ROBOTS") + (
        " + BOSS" if any(t == "BossRobot" for t, _ in robots) else "")
    return first + "\n" + second


def ui_node(name, amin, amax, pos, size, extra=(), children=(), active=True):
    o = {"name": name, "layer": 5}
    if not active:
        o["active"] = False
    o["components"] = [{"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                            "anchoredPosition": list(pos), "sizeDelta": list(size)}},
                       *extra]
    if children:
        o["children"] = list(children)
    return o


def label_child(text_value, size, color="#ffffff"):
    return ui_node("Label", (0, 0), (1, 1), (0, 0), (0, 0), [{"type": "Text", "fields": {
        "text": text_value, "fontSize": size, "color": color, "alignment": "MiddleCenter"}}])


def ui_button(name, label, calls, pos, size, color, amin=(0.5, 0.5), font=24):
    return ui_node(name, amin, amin, pos, size, [{"type": "Image", "fields": {"color": color}},
                                                 {"type": "Button", "fields": {"onClick": calls}}],
                   [label_child(label, font)])


def arena_call(op, target="ArenaManager", component="ArenaManager"):
    return {"target": {"ref": target}, "component": component, "operation": op}


def pause_canvas():
    """The pause screen over the fight: resume, the settings and the way back to the arena menu.
    A canvas of its own, above the HUD, so that keys and the pad move between its buttons."""
    settings = "PauseCanvas/SettingsPanel"
    panel = ui_node("PausePanel", (0, 0), (1, 1), (0, 0), (0, 0), [
        {"type": "Image", "fields": {"color": "#000000b8"}}], [
        ui_node("Box", (0.5, 0.5), (0.5, 0.5), (0, 0), (480, 400), [{"type": "Image", "fields": {"color": "#0b0f16ee"}}], [
            ui_node("Title", (0, 1), (1, 1), (0, -60), (0, 70), [{"type": "Text", "fields": {
                "text": "PAUSED", "fontSize": 40, "color": "#f2d03a", "alignment": "MiddleCenter"}}]),
            ui_button("ResumeButton", "RESUME", [arena_call("Resume")], (0, 50), (300, 64), "#1f7f3d", font=26),
            ui_button("SettingsButton", "SETTINGS", [arena_call("Open", settings, "PanelSwitch")], (0, -30),
                      (300, 64), "#2961b8", font=26),
            ui_button("MenuButton", "ARENA MENU", [arena_call("BackToMenu")], (0, -110), (300, 64), "#5a6478",
                      font=26),
        ])], active=False)
    return {"name": "PauseCanvas", "layer": 5, "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 5, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                      "navigation": True}}],
        "children": [panel, {"template": "SettingsPanel", "name": "SettingsPanel", "components": [
            {"type": "menuSettingManagerScript", "fields": {"preferenceManager": {"ref": "PreferenceManager"}}}]}]}


def pause_button():
    # the painter draws the pause mark on a button of this name; no caption under it
    return ui_button("PauseButton", "", [arena_call("Pause")], (-60, -40), (72, 56), "#2961b8", amin=(1, 1), font=26)


def with_after(fields, key, added):
    """`fields` with `added` placed right after `key` (at the end when `key` is missing)."""
    out = {}
    for k, v in fields.items():
        out[k] = v
        if k == key:
            out.update(added)
    out.update({k: v for k, v in added.items() if k not in out})
    return out


def scene():
    doc = json.loads((ROOT / LAYOUT).read_text(encoding="utf-8"))
    doc.pop("note", None)
    objects = doc["objects"]
    generated = [o.get("name") for o in objects if o.get("name") == "PauseCanvas"]
    hud = next(o for o in objects if o.get("name") == "HudCanvas")
    arena = next(o for o in objects if o.get("name") == "Arena")
    manager = next(o for o in objects if o.get("name") == "ArenaManager")
    component = next(c for c in manager["components"] if c["type"] == "ArenaManager")
    fields = component.get("fields", {})
    generated += [c.get("name") for c in hud["children"] if c.get("name") == "PauseButton"]
    generated += [c.get("name") for c in arena["children"] if c.get("name", "").startswith("Entry")]
    generated += [k for k in ("entries", "kills", "pausePanel", "pauseButton") if k in fields]
    if generated:
        raise SystemExit(f"assets/{LAYOUT} holds what this script writes ({', '.join(generated)}); take it out")
    objects.append(pause_canvas())
    hud["children"].append(pause_button())
    arena["children"] += [entry(i) for i in range(len(ENTRIES))]
    fields = with_after(fields, "controls", {"entries": [{"ref": f"Arena/Entry{i}"} for i in range(len(ENTRIES))],
                                             "kills": [kills(i) for i in range(len(ENTRIES))]})
    fields["pausePanel"] = {"ref": "PauseCanvas/PausePanel"}
    fields["pauseButton"] = {"ref": "HudCanvas/PauseButton"}
    component["fields"] = fields
    return doc


def main(argv):
    return write_generated(ROOT, {SCENE: scene()}, "gen_arena.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
