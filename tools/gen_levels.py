#!/usr/bin/env python3
"""Writes story levels 4 to 24 (assets/templates/Level3.json .. Level23.json) and the shared
templates they use (scenery, spawn points, zombie spawners, civilians' path points), from the tables below, in the house JSON style. Levels 1 to 3
(Level0 .. Level2) are laid out by hand and left alone.

    python3 tools/gen_levels.py            # rewrites the files
    python3 tools/gen_levels.py --check    # lists the files that are out of date, exit 1
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from format_json import render, write_generated  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"

# Scenery pieces: a unit box that each level scales. Name -> material.
# Pieces drawn with a unit-box model of their own instead of the plain box.
PIECE_MODELS = {"Crate": "CrateBox"}
PIECES = {
    "Building": "WallStone",
    "Tower": "SkylineNight",
    "Container": "ContainerBlue",
    "Crate": "PropCrate",
    "Barrier": "WreckDark",
    "Dune": "GroundSand",
}
# City traffic: cars ride round the block between the buildings and the fights, corner after
# corner (x, z at a half size of 60), lap after lap until the time runs out, spaced evenly.
TRAFFIC_LOOP = [(40, -57), (40, 53), (-40, 53), (-40, -57)]
TRAFFIC_PAINTS = ["CarPaint", "TaxiYellow", "PaintWhite", "PaintTeal"]
TRAFFIC_SPEED = 8

# Street lamps: a dark pole and a glowing head, standing along the night streets.
LAMP_SLOTS = [(-30, -45), (30, -45), (-30, -15), (30, -15), (-30, 15), (30, 15), (-30, 45), (30, 45)]

# Each level's light and sky: sun rotation (pitch, yaw), sun colour and intensity, sky zenith,
# horizon (distant things fade into it) and ground colours, ambient light, fog distance in metres.
LOOKS = {
    "day": ([50, -30], [1, 1, 1], 1.0, [0.14, 0.23, 0.35], [0.48, 0.54, 0.63], [0.41, 0.42, 0.45],
            [0.16, 0.16, 0.16], 260),
    "dusk": ([16, 75], [1, 0.62, 0.36], 1.1, [0.16, 0.18, 0.38], [0.92, 0.56, 0.36], [0.3, 0.22, 0.2],
             [0.13, 0.1, 0.11], 220),
    "night": ([55, 150], [0.5, 0.6, 0.9], 1.0, [0.01, 0.015, 0.05], [0.05, 0.07, 0.14], [0.02, 0.02, 0.03],
              [0.09, 0.1, 0.16], 140),
    "haze": ([65, 20], [1, 0.9, 0.72], 1.15, [0.42, 0.52, 0.68], [0.9, 0.8, 0.62], [0.55, 0.45, 0.32],
             [0.2, 0.17, 0.13], 170),
    "fog": ([40, -60], [0.8, 0.82, 0.85], 0.7, [0.5, 0.55, 0.6], [0.66, 0.7, 0.74], [0.4, 0.42, 0.45],
            [0.24, 0.25, 0.27], 95),
}
# The look of each layout, and the levels that differ from their layout's.
LAYOUT_LOOKS = {"yard": "day", "city": "day", "port": "fog", "desert": "haze", "night": "night"}
LEVEL_LOOKS = {5: "dusk", 11: "dusk", 13: "night", 16: "dusk", 23: "dusk"}

# What closes a stage: enemy robots, turrets, armed cars and collection beacons. Everything else
# (gunners, zombies, tanks, the dragon, civilians) stands in the way or pays points only.
COUNTED = {"EnemyRobot", "Turret", "MissileRobot", "FlameRobot", "BossRobot", "ShootingCar", "FlyingCar", "Beacon"}

# Each layout: ground material, half size of the walled field, and its scenery (piece, x, z,
# width, height, depth) kept clear of the lanes the fights happen in.
LAYOUTS = {
    "yard": ("GroundSand", 60, [
        ("Container", -40, -30, 6, 5, 14), ("Container", -40, -10, 6, 5, 14), ("Container", 42, -20, 6, 5, 14),
        ("Container", 42, 10, 6, 10, 14), ("Crate", -30, 30, 3, 2, 3), ("Crate", 30, 35, 4, 2, 2),
        ("Building", 0, 52, 40, 12, 8)]),
    "city": ("GroundSand", 70, [
        ("Building", -52, -45, 16, 18, 16), ("Building", -52, -10, 16, 24, 16), ("Building", -52, 25, 16, 14, 16),
        ("Building", 52, -45, 16, 20, 16), ("Building", 52, -10, 16, 12, 16), ("Building", 52, 25, 16, 26, 16),
        ("Building", -52, 58, 16, 16, 10), ("Building", 52, 58, 16, 16, 10), ("Barrier", -28, 40, 6, 1, 1),
        ("Barrier", 28, -40, 6, 1, 1)]),
    "port": ("WaterBlue", 70, [
        ("Container", -45, -40, 6, 5, 14), ("Container", -45, -20, 6, 10, 14), ("Container", -45, 0, 6, 5, 14),
        ("Container", 45, -30, 14, 5, 6), ("Container", 45, 20, 14, 10, 6), ("Crate", -25, 45, 3, 3, 3),
        ("Crate", 25, 48, 3, 2, 3), ("Building", 0, 62, 60, 8, 6)]),
    "desert": ("GroundSand", 75, [
        ("Dune", -50, -40, 20, 3, 30), ("Dune", 55, 30, 24, 4, 26), ("Dune", -55, 45, 18, 2, 18),
        ("Building", 50, -50, 14, 6, 14), ("Barrier", -20, 50, 10, 1.5, 1), ("Barrier", 20, 50, 10, 1.5, 1),
        ("Crate", 38, 0, 3, 2, 3)]),
    "night": ("WreckDark", 70, [
        ("Tower", -52, -40, 14, 30, 14), ("Tower", -52, 0, 14, 22, 14), ("Tower", -52, 40, 14, 34, 14),
        ("Tower", 52, -40, 14, 26, 14), ("Tower", 52, 0, 14, 36, 14), ("Tower", 52, 40, 14, 20, 14),
        ("Barrier", 0, 60, 30, 2, 1)]),
}

# (x, z) slots of a stage, near to far from the start at z = -half + 10.
SLOTS = [(-8, -30), (8, -26), (0, -18), (-16, -14), (16, -12), (-6, -6), (10, -2), (-12, 4), (0, 8),
         (14, 10), (-4, 16), (8, 20), (-14, 22), (2, 28), (16, 30), (-8, 34)]

# The campaign from level 4 on: index -> (layout, time, start form, stages, extras, message).
# A stage is a list of (template, count); extras stand in the level from the start.
LEVELS = {
    3: ("yard", 240, "robot", [[("EnemyRobot", 2), ("Turret", 1)], [("EnemyRobot", 2), ("Turret", 1)]],
        [("GroundGunner", 2)], "Clear the yard: destroy 3 enemies, then 3 more within 4:00."),
    4: ("city", 120, "car", [[("Turret", 3)], [("Turret", 2)]], [("Gift", 8)],
        "Drive the car through the city: shoot down 3 turrets, then 2 more, and grab the gift boxes!"),
    5: ("city", 240, "robot", [[("EnemyRobot", 2), ("Turret", 1)], [("EnemyRobot", 3)]],
        [("Civilian", 3), ("GroundGunner", 2)], "Stomp is yours! Destroy 3 enemies, then 3 more within 4:00."),
    6: ("port", 240, "robot", [[("EnemyRobot", 3)], [("Turret", 2), ("EnemyRobot", 1)]],
        [("GroundGunner", 3)], "Kick is yours! Secure the port: destroy 3 enemies, then 3 more within 4:00."),
    7: ("desert", 240, "jet", [[("Beacon", 3)], [("Beacon", 3)]], [],
        "Fly the jet through the 3 beacons, then 3 more, within 4:00."),
    8: ("desert", 240, "robot", [[("EnemyRobot", 3), ("Turret", 1)], [("MissileRobot", 2)]],
        [("EnemyTank", 1)], "Laser is yours! Storm the desert base: destroy 4 enemies, then 2 more."),
    9: ("night", 240, "robot", [[("EnemyRobot", 3)], [("FlameRobot", 2), ("Turret", 1)]],
        [("Zombie", 3)], "Fireball is yours! Zombies walk the night: destroy 3 enemies, then 3 more."),
    10: ("city", 240, "robot", [[("EnemyRobot", 2), ("Turret", 1)], [("EnemyRobot", 2), ("ShootingCar", 1)]],
         [("Civilian", 4), ("GroundGunner", 2)], "Armed cars in the city: destroy 3 enemies, then 3 more."),
    11: ("yard", 240, "robot", [[("MissileRobot", 2), ("Turret", 2)], [("EnemyRobot", 3)]],
         [("EnemyTank", 1), ("GroundGunner", 2)], "Tanks in the yard: destroy 4 enemies, then 3 more."),
    12: ("city", 150, "robot", [[("Beacon", 2)]], [("Gift", 10)],
         "Collect every gift box before the time runs out: each one pays 50 coins!"),
    13: ("port", 240, "robot", [[("EnemyRobot", 3), ("Turret", 1)], [("MissileRobot", 2), ("EnemyRobot", 1)]],
         [("GroundGunner", 3)], "Night shift at the docks: destroy 4 enemies, then 3 more."),
    14: ("night", 270, "robot", [[("EnemyRobot", 3)], [("FlameRobot", 2), ("EnemyRobot", 1)]],
         [("Zombie", 5), ("Beast", 1)], "The dead are rising: destroy 3 enemies, then 3 more within 4:30."),
    15: ("desert", 270, "robot", [[("EnemyRobot", 3), ("Turret", 1)], [("MissileRobot", 2), ("Turret", 1)]],
         [("Dragon", 1)], "A dragon guards the sands: destroy 4 enemies, then 3 more within 4:30."),
    16: ("city", 270, "robot", [[("EnemyRobot", 3), ("Turret", 1)], [("MissileRobot", 2), ("ShootingCar", 1)]],
         [("Civilian", 5), ("EnemyTank", 1)], "Downtown under fire: destroy 4 enemies, then 3 more within 4:30."),
    17: ("yard", 270, "robot", [[("EnemyRobot", 2), ("Turret", 2)], [("FlameRobot", 2), ("EnemyRobot", 2)]],
         [("GroundGunner", 4)], "Burn-out at the plant: destroy 4 enemies, then 4 more within 4:30."),
    18: ("port", 300, "robot", [[("MissileRobot", 2), ("EnemyRobot", 2)], [("Turret", 2), ("EnemyRobot", 2)]],
         [("EnemyTank", 1)], "Tanks at the quay: destroy 4 enemies, then 4 more within 5:00."),
    19: ("night", 300, "robot", [[("EnemyRobot", 3), ("FlameRobot", 1)], [("MissileRobot", 2), ("EnemyRobot", 2)]],
         [("Zombie", 6), ("Beast", 2)], "Midnight horde: destroy 4 enemies, then 4 more within 5:00."),
    20: ("desert", 300, "robot", [[("EnemyRobot", 3), ("Turret", 1)], [("MissileRobot", 2), ("FlameRobot", 2)]],
         [("EnemyTank", 1), ("GroundGunner", 1)], "Desert fortress: destroy 4 enemies, then 4 more within 5:00."),
    21: ("city", 300, "robot", [[("EnemyRobot", 3), ("Turret", 2)], [("MissileRobot", 2), ("ShootingCar", 1),
                                                                   ("FlyingCar", 1)]],
         [("Civilian", 6), ("EnemyTank", 1)], "City siege: destroy 5 enemies, then 4 more within 5:00."),
    22: ("night", 330, "robot", [[("EnemyRobot", 3), ("FlameRobot", 1)], [("MissileRobot", 2), ("Turret", 1)],
                                  [("EnemyRobot", 2)]],
         [("Zombie", 4), ("Dragon", 1)], "Dragon night: destroy 4 enemies, then 3, then 2 within 5:30."),
    23: ("yard", 360, "robot", [[("EnemyRobot", 3), ("Turret", 1)], [("MissileRobot", 2), ("FlameRobot", 1)],
                                 [("BossRobot", 1)]],
         [("EnemyTank", 1), ("GroundGunner", 2)], "Final battle: destroy 4, then 3, then the boss within 6:00."),
}

# The robots and armed cars of a stage come in through spawn points, each flagged with its kind;
# turrets and beacons stand in the stage themselves.
SPAWN_KINDS = {"EnemyRobot": "Robotshooter", "MissileRobot": "Robotmissile", "FlameRobot": "RobotFlamethrower",
               "BossRobot": "isBossRobot", "ShootingCar": "Shootingcars", "FlyingCar": "Flyingcars"}
# Seconds from a stage's start to its first arrival, and between arrivals.
SPAWN_FIRST, SPAWN_GAP = 0.5, 0.5

# Zombie areas: a spawner for up to this many of a level's zombies, each making zombies at random
# points within its area (half size in metres), a first one after a short wait, then one every
# few seconds; after a minute the faster kind joins in.
ZOMBIES_PER_SPAWNER = 3
ZOMBIE_AREA, ZOMBIE_START, ZOMBIE_WAITS = 6, 2, (8, 12)

# A civilian walks a square round the place it stands, corner after corner (half side in metres).
CIVILIAN_ROUND = 4

# The car level starts where the level scene keeps the car (the game manager leaves it there), and
# nothing to collect lies within this many metres of a start.
CAR_START = (0, 0)
CLEAR_OF_START = 8

# Spare places for what stands beside the fights, clear of the lanes.
EXTRA_SLOTS = [(-28, -20), (28, -10), (-30, 10), (30, 22), (-24, 36), (24, 40), (-34, -34), (34, -36),
               (0, 44), (-20, -40), (20, 0), (-36, 24)]
GIFT_SLOTS = [(0, -40), (0, -20), (0, 0), (0, 20), (0, 40), (-30, 40), (-30, 0), (-30, -40), (30, -40),
              (30, 0), (30, 40), (0, 55)]


def box(name, piece, x, y, z, sx, sy, sz):
    return {"template": piece, "name": name, "transform": {"position": [x, y, z], "scale": [sx, sy, sz]}}


def piece_template(name, material):
    shape = {"model": PIECE_MODELS[name]} if name in PIECE_MODELS else {"shape": "Box"}
    return {"objects": [{"name": name, "components": [
        {"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {**shape, "materials": [material]}}]}]}


def beacon_template():
    return {"objects": [{"name": "Beacon", "transform": {"scale": [1, 1, 1]}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [10, 10, 10]}},
        {"type": "CollectPoint"},
        {"type": "MinimapMarker", "fields": {"color": [0.3, 0.8, 1, 1]}},
        {"type": "Rotation", "fields": {"speed": 60}}], "children": [
        {"name": "Core", "transform": {"scale": [1.2, 1.2, 1.2]},
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Sphere", "materials": ["BeaconGlow"]}}]},
        {"name": "Ring", "transform": {"scale": [4, 0.3, 4]},
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "materials": ["BeaconGlow"]}}]}]}]}



def spawn_point_template():
    return {"objects": [{"name": "SpawnPoint", "components": [
        {"type": "EnemyInstantiatePosition"}, {"type": "DrawGizmos", "fields": {"color": [1, 0.2, 0.2, 1]}}]}]}


def zombie_spawner_template():
    least, most = ZOMBIE_WAITS
    return {"objects": [{"name": "ZombieSpawner", "components": [
        {"type": "Zombie_Respawn", "fields": {
            "enemies": ["Zombie", "ZombieRunner"], "SpawnValues": [ZOMBIE_AREA, 0, ZOMBIE_AREA],
            "LeastWait": float(least), "MostWait": float(most), "StartWait": ZOMBIE_START}},
        {"type": "DrawGizmos", "fields": {"color": [0.4, 0.8, 0.2, 1], "size": ZOMBIE_AREA}}]}]}


def zombie_runner_template():
    """The faster, tougher zombie the spawners add after their first minute."""
    return {"objects": [{"template": "Zombie", "name": "ZombieRunner", "components": [
        {"type": "NavAgent", "fields": {"speed": 3.2}},
        {"type": "ZombieAI", "fields": {"enemyHealth": 90, "destroyPoints": 15}}]}]}


def path_point_template():
    """A corner of a civilian's walk: walking into it sends the civilian on to the next one."""
    return {"objects": [{"name": "PathPoint", "tag": "waypoint", "components": [
        {"type": "BoxCollider", "fields": {"size": [1.5, 2, 1.5], "center": [0, 1, 0], "isTrigger": True}},
        {"type": "MeshRenderer", "fields": {"shape": "Cylinder", "materials": ["SparkYellow"]}},
        {"type": "Waypoint"}, {"type": "DrawGizmos", "fields": {"size": 0.5}}]}]}


def civilian(level_name, name, x, z):
    """A civilian and the square it walks, starting at its first corner."""
    r = CIVILIAN_ROUND
    corners = [(x + r, z + r), (x - r, z + r), (x - r, z - r), (x + r, z - r)]
    path = {"name": f"{name}Path", "children": [
        {"template": "PathPoint", "name": f"P{i}", "transform": {"position": [round(cx, 2), 0, round(cz, 2)]}}
        for i, (cx, cz) in enumerate(corners)]}
    walker = {"template": "Civilian", "name": name, "transform": {"position": [x, 0, z], "rotation": [0, 180, 0]},
              "components": [{"type": "CiviliansAI", "fields": {"path": {"ref": f"{level_name}/{name}Path"},
                                                               "startingPoint": 0, "destroyPoints": 5}}]}
    return [path, walker]


def lamp_template():
    return {"objects": [{"name": "Lamp", "components": [
        {"type": "BoxCollider", "fields": {"size": [0.4, 6, 0.4], "center": [0, 3, 0]}}], "children": [
        {"name": "Pole", "transform": {"position": [0, 3, 0], "scale": [0.25, 6, 0.25]},
         "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "materials": ["WreckDark"]}}]},
        {"name": "Head", "transform": {"position": [0, 6.2, 0], "scale": [0.9, 0.5, 0.9]},
         "components": [{"type": "MeshRenderer", "fields": {
             "shape": "Sphere", "materials": ["LampGlow"], "castShadows": False}}]}]}]}


def traffic(half, time, cars):
    """The "Waypoints" route the riders follow, and `cars` riders spread along its first lap."""
    corners = [(x * half / 60, z * half / 60) for x, z in TRAFFIC_LOOP]
    legs = [(corners[i], corners[(i + 1) % len(corners)]) for i in range(len(corners))]
    lap = sum(abs(b[0] - a[0]) + abs(b[1] - a[1]) for a, b in legs)
    laps = int(time * TRAFFIC_SPEED // lap) + 2
    route = {"name": "Waypoints", "children": [
        {"name": f"Point{i + 1}", "transform": {"position": [round(x, 2), 0, round(z, 2)]}}
        for i, (x, z) in enumerate(corners * laps)]}
    riders = []
    for k in range(cars):
        # Walk k/cars of a lap from the last corner; the rider heads for the corner ending that leg.
        left = lap * k / cars
        for i, (a, b) in enumerate(legs):
            length = abs(b[0] - a[0]) + abs(b[1] - a[1])
            if left < length:
                break
            left -= length
        f = left / length
        x, z = a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
        yaw = {(0, 1): 0, (1, 0): 90, (0, -1): 180, (-1, 0): 270}[
            ((b[0] > a[0]) - (b[0] < a[0]), (b[1] > a[1]) - (b[1] < a[1]))]
        riders.append({"template": "TrafficCar", "name": f"TrafficCar{k + 1}",
                       "transform": {"position": [round(x, 2), 0, round(z, 2)], "rotation": [0, yaw, 0]},
                       "components": [
                           {"type": "WaypointRider", "fields": {"_targetWaypoint": (i + 1) % len(corners)}},
                           {"type": "MeshRenderer", "fields": {"materials": [TRAFFIC_PAINTS[k % len(TRAFFIC_PAINTS)]]}}]})
    return [route] + riders


def look(name, key):
    rot, color, intensity, zenith, horizon, ground, ambient, fog = LOOKS[key]
    sun = {"name": "Sun", "transform": {"rotation": [rot[0], rot[1], 0]}, "components": [
        {"type": "Light", "fields": {"color": color + [1], "intensity": intensity}}]}
    env = {"type": "Environment", "fields": {
        "sun": {"ref": f"{name}/Sun", "component": "Light"}, "skyZenith": zenith + [1], "skyHorizon": horizon + [1],
        "skyGround": ground + [1], "ambient": ambient + [1], "fogDistance": float(fog)}}
    return sun, env


def fmt_time(seconds):
    return f"{seconds // 60}:{seconds % 60:02d}"


def level(index):
    layout, time, form, stages, extras, message = LEVELS[index]
    ground, half, scenery = LAYOUTS[layout]
    name = f"Level{index}"
    start_z = -half + 10
    # Stage slots shift with the field so fights start a short walk from the start point.
    shift = start_z + 45
    air = 14 if form == "jet" else 0
    start = (CAR_START[0], 0.05, CAR_START[1]) if form == "car" else (0, 0.05 + air, start_z)
    children = [{"name": "PlayerStart", "transform": {"position": list(start)}}]
    counts = []
    for k, stage in enumerate(stages):
        kids, n, slot = [], 0, 0
        for tmpl, count in stage:
            for i in range(count):
                sx, sz = SLOTS[(k * 5 + slot) % len(SLOTS)]
                if form == "jet":
                    sx, sz = sx * 3, sz * 2 + k * 20
                y = air + (k % 2) * 4 if tmpl == "Beacon" else 0
                at = {"position": [sx, y, sz + shift + k * 6], "rotation": [0, 180, 0]}
                if tmpl in SPAWN_KINDS:
                    kids.append({"template": "SpawnPoint", "name": f"{tmpl}Spawn{i + 1}", "transform": at,
                                 "components": [{"type": "EnemyInstantiatePosition", "fields": {
                                     "spawnTime": SPAWN_FIRST + SPAWN_GAP * slot, SPAWN_KINDS[tmpl]: True}}]})
                else:
                    kids.append({"template": tmpl, "name": f"{tmpl}{i + 1}", "transform": at})
                slot += 1
            if tmpl in COUNTED:
                n += count
        counts.append(n)
        # The car level's game manager does not show its first stage: it is up from the start.
        first_up = form == "car" and k == 0
        st = {"name": f"Stage{k + 1}", "active": first_up, "children": kids}
        if k:
            st["components"] = [{"type": "PromptMessage", "fields": {
                "EnableMessageService": True, "EnableMessage": f"Stage {k + 1}: more enemies are coming!"}}]
        children.append(st)
    slots = iter(EXTRA_SLOTS)
    gifts = iter([(x, z) for x, z in GIFT_SLOTS
                  if (x - start[0]) ** 2 + (z * half / 60 - start[2]) ** 2 > CLEAR_OF_START ** 2])
    for tmpl, count in extras:
        if tmpl == "Zombie":
            for i in range(-(-count // ZOMBIES_PER_SPAWNER)):
                x, z = next(slots)
                children.append({"template": "ZombieSpawner", "name": f"ZombieSpawner{i + 1}",
                                 "transform": {"position": [x, 0, z * half / 60], "rotation": [0, 180, 0]}})
            continue
        for i in range(count):
            x, z = next(gifts) if tmpl == "Gift" else next(slots)
            if tmpl == "Civilian":
                children += civilian(name, f"Civilian{i + 1}", x, round(z * half / 60, 2))
                continue
            y = 0.6 if tmpl == "Gift" else 0
            children.append({"template": tmpl, "name": f"{tmpl}{i + 1}",
                             "transform": {"position": [x, y, z * half / 60], "rotation": [0, 180, 0]}})
    children.append({"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [2 * half, 1, 2 * half]},
                     "components": [{"type": "BoxCollider"},
                                    {"type": "MeshRenderer", "fields": {"shape": "Box", "materials": [ground]}}]})
    for i, (x, z, sx, sz) in enumerate([(0, half, 2 * half, 1), (0, -half, 2 * half, 1),
                                        (half, 0, 1, 2 * half), (-half, 0, 1, 2 * half)]):
        children.append(box(f"Wall{i}", "Building", x, 2, z, sx, 4, sz))
    for i, (piece, x, z, sx, sy, sz) in enumerate(scenery):
        children.append(box(f"{piece}{i + 1}", piece, x * half / 60, sy / 2, z * half / 60, sx, sy, sz))
    if form != "jet":
        children.append({"template": "HealthPickup", "name": "HealthPickup1",
                         "transform": {"position": [-20, 0.8, start_z + 20]}})
        children.append({"template": "HealthPickup", "name": "HealthPickup2",
                         "transform": {"position": [20, 0.8, shift]}})
    if layout == "city":
        children += traffic(half, time, 4)
    if layout == "night":
        for i, (x, z) in enumerate(LAMP_SLOTS):
            children.append({"template": "Lamp", "name": f"Lamp{i + 1}",
                             "transform": {"position": [x * half / 60, 0, z * half / 60]}})
    sun, env = look(name, LEVEL_LOOKS.get(index, LAYOUT_LOOKS[layout]))
    children.append(sun)
    total = sum(counts)
    return {"objects": [{"name": name, "components": [
        {"type": "LevelStatistics", "fields": {
            "NumberOfEnemies": counts, "NumberOfCheckpoints": len(counts), "NumberOfenemies": total,
            "TimeToComplete": float(time),
            "Checkpoints": [{"ref": f"{name}/Stage{k + 1}"} for k in range(len(counts))],
            "playerposition": {"ref": f"{name}/PlayerStart"}}},
        {"type": "LevelStats", "fields": {"time": float(time), "pointsToWin": 0}},
        {"type": "UserMessages", "fields": {"EnableMessageService": True, "EnableMessage": message}}, env],
        "children": children}]}


def outputs():
    files = {f"templates/{p}.json": piece_template(p, m) for p, m in PIECES.items()}
    files["templates/Beacon.json"] = beacon_template()
    files["templates/Lamp.json"] = lamp_template()
    files["templates/SpawnPoint.json"] = spawn_point_template()
    files["templates/ZombieSpawner.json"] = zombie_spawner_template()
    files["templates/ZombieRunner.json"] = zombie_runner_template()
    files["templates/PathPoint.json"] = path_point_template()
    for index in LEVELS:
        files[f"templates/Level{index}.json"] = level(index)
    return files


def main(argv):
    return write_generated(ROOT, outputs(), "gen_levels.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
