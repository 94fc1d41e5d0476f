#!/usr/bin/env python3
"""Writes the menu scenes (Splash, MainMenu, LevelSelection, ArenaMenu) and the shared menu
templates from the layout below, in the house JSON style.

    python3 tools/gen_menus.py          # rewrites the files under assets/
    python3 tools/gen_menus.py --check  # exit 1 when a file differs from what it would write

Change the menus here, not in the scene files: a test checks that the files are what this writes.

Layout is in canvas units of a 1280 x 720 reference screen that scales halfway between width
and height; everything of fixed size sits inside a 620 x 620 box around the centre (or is
anchored to an edge), so that it fits a phone held either way.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from format_json import render, write_generated  # noqa: E402
from gen_arena import caption as arena_caption  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
# The build list is shared with the other scenes' owners: read here for the build indices, never written.
BUILD = json.loads((ROOT / "build.json").read_text(encoding="utf-8"))["scenes"]

WHITE = [1, 1, 1, 1]
INK = [0.06, 0.08, 0.14, 1]
PANEL = [0.1, 0.13, 0.22, 1]
SHADE = [0, 0, 0, 0.72]
ORANGE = [0.74, 0.32, 0.05, 1]
BLUE = [0.16, 0.42, 0.78, 1]
GREEN = [0.12, 0.5, 0.24, 1]
RED = [0.75, 0.2, 0.2, 1]
GREY = [0.35, 0.38, 0.45, 1]
SHADOW = [0.2, 0.22, 0.28, 1]  # under the light-coloured ON and OFF
GOLD = [1, 0.82, 0.2, 1]


# ---- pieces

def luminance(c):
    """Relative luminance (WCAG 2.1) of an sRGB colour."""
    def lin(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def caption_ink(color):
    """White on dark buttons, the menu's ink on light ones: whichever reads better."""
    return WHITE if contrast(WHITE, color) >= contrast(INK, color) else INK


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(0, 0)):
    amax = amax or amin
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch():
    return rect((0, 0), (1, 1))


def image(color, **extra):
    return {"type": "Image", "fields": dict({"color": color}, **extra)}


def text(value, size=28, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align}}


def node(name, components, children=None, active=True, id=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if id:
        o["id"] = id
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, value, pos, size, amin=(0.5, 0.5), font=28, color=WHITE, align="MiddleCenter"):
    return node(name, [rect(amin, amin, pos, size), text(value, font, color, align)])


def call(target, component, op, arg=None):
    b = {"target": {"ref": target}, "component": component, "operation": op}
    if isinstance(arg, bool):
        b.update(argType="Bool", boolArg=arg)
    elif isinstance(arg, int):
        b.update(argType="Int", intArg=arg)
    elif isinstance(arg, str):
        b.update(argType="String", stringArg=arg)
    return b


def button(name, caption, calls, pos, size=(280, 64), amin=(0.5, 0.5), color=ORANGE, font=28,
           children=None, id=None, active=True):
    """A MenuButton template instance: image, button and its caption on one object."""
    o = {"template": "MenuButton", "name": name}
    if not active:
        o["active"] = False
    if id:
        o["id"] = id
    o["components"] = [rect(amin, amin, pos, size), image(color),
                       {"type": "Text", "fields": {"text": caption, "fontSize": font, "color": caption_ink(color)}},
                       {"type": "Button", "fields": {"onClick": calls}}]
    if children:
        o["children"] = children
    return o


def canvas(name, children, order=0):
    return node(name, [{"type": "RectTransform"},
                       {"type": "Canvas", "fields": {"sortingOrder": order, "referenceResolution": [1280, 720],
                                                     "matchWidthOrHeight": 0.5, "navigation": True}}],
                children)


def dialog(name, title, buttons, id=None, active=False, size=(560, 300), extra=None):
    """A dark shade over the screen (it takes every press) with a box holding a title and buttons."""
    box = [label("Title", title, (0, size[1] / 2 - 70), (size[0] - 40, 100), font=30)]
    box += extra or []
    box += buttons
    return node(name, [stretch(), image(SHADE)],
                [node("Box", [rect(size=size), image(PANEL)], box)], active=active, id=id)


def camera_and_light():
    return [{"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]},
             "components": [{"type": "Camera", "fields": {"backgroundColor": INK}}]},
            {"name": "Directional Light", "transform": {"rotation": [50, -30, 0]}}]


def music(id="menuMusic"):
    return node("MenuMusic", [{"type": "AudioSource", "fields": {"clip": "menuMusic", "loop": True}},
                              {"type": "musicVolumeAdjustScript",
                               "fields": {"playerPreference": {"ref": "PreferenceManager"}}}], id=id)


def backdrop(id=None, title="MECHSHIFT", sky_alpha=1):
    """The screen's picture behind the menus: one sky over the whole screen and the game's name. A
    see-through sky lets a 3D scene behind it show."""
    return node("Backdrop", [stretch(), image([0.08, 0.12, 0.24, sky_alpha], raycastTarget=False)], [
        label("Title", title, (0, -70), (900, 110), amin=(0.5, 1), font=72, color=GOLD),
    ], id=id)


def settings_instance(music_ref):
    return {"template": "SettingsPanel", "name": "SettingsPanel", "id": "settingsPanel",
            "components": [{"type": "menuSettingManagerScript",
                            "fields": {"audioSourcesUsed": [{"ref": music_ref}],
                                       "preferenceManager": {"ref": "PreferenceManager"}}}]}


def open_settings():
    return call("#settingsPanel", "PanelSwitch", "Open")


def grid(count, cols, cell, gap, top):
    """Centres of `count` cells, row by row from `top` (y of the first row's centre)."""
    width = cols * cell[0] + (cols - 1) * gap[0]
    for i in range(count):
        r, c = divmod(i, cols)
        yield (-width / 2 + cell[0] / 2 + c * (cell[0] + gap[0]), top - r * (cell[1] + gap[1]))


# ---- templates

def menu_button_template():
    return {"objects": [node("MenuButton", [
        rect(size=(280, 64)), image(ORANGE), {"type": "Button"},
        text("", 28, WHITE)])]}


QUALITY = ["VERY LOW", "LOW", "MEDIUM", "HIGH", "VERY HIGH", "ULTRA"]


def settings_template():
    """Its root stays active, so that the stored music volume and sound setting apply as the scene
    starts; the panel the player sees is its Shade child, opened and closed by its PanelSwitch."""
    root = "SettingsPanel"
    box = root + "/Shade/Box"
    # a gold bar under the caption marks the level in use
    quality = [button(f"Quality{i}", name, [call(root, "QualitySetting", "SetQuality", i)], pos, (170, 52),
                      color=BLUE, font=20, children=[
                          node("Current", [rect((0.08, 0.06), (0.92, 0.16)), image(GOLD, raycastTarget=False)],
                               active=False)])
               for i, (name, pos) in enumerate(zip(QUALITY, grid(6, 3, (170, 52), (14, 12), -60)))]
    children = [
        label("Title", "SETTINGS", (0, 225), (500, 60), font=36, color=GOLD),
        label("MusicLabel", "MUSIC", (-200, 150), (160, 50), font=26, align="MiddleLeft"),
        node("MusicSlider", [rect(pos=(70, 150), size=(340, 44)), image([1, 1, 1, 0]),
                             {"type": "Slider", "fields": {"onValueChanged": [
                                 call(root, "menuSettingManagerScript", "SetmusicValue")]}}]),
        label("SoundLabel", "SOUND", (-200, 70), (160, 50), font=26, align="MiddleLeft"),
        button("SoundButton", "", [call(root, "AudioOnOff", "SoundMethod")], (-10, 70), (150, 56), color=SHADOW,
               children=[label("SoundOn", "ON", (0, 0), (150, 56), font=26, color=[0.6, 1, 0.6, 1]),
                         node("SoundOff", [rect(size=(150, 56)), text("OFF", 26, [1, 0.6, 0.6, 1])],
                              active=False)]),
        label("QualityLabel", "QUALITY", (0, 10), (500, 40), font=24),
        *quality,
        button("CloseButton", "CLOSE", [call(root, "PanelSwitch", "Close")], (0, -215), (220, 60), color=RED),
    ]
    return {"objects": [node(root, [
        stretch(),
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "menuSettingManagerScript", "fields": {"musicSlider": {"ref": box + "/MusicSlider"}}},
        {"type": "AudioOnOff", "fields": {"soundOn": {"ref": box + "/SoundButton/SoundOn"},
                                          "soundOff": {"ref": box + "/SoundButton/SoundOff"}, "remember": True}},
        {"type": "QualitySetting", "fields": {"click": "click", "src": {"ref": root}, "marks": [
            {"ref": f"{box}/Quality{i}/Current"} for i in range(len(QUALITY))]}},
        {"type": "PanelSwitch", "fields": {"panel": {"ref": root + "/Shade"}}}],
        [node("Shade", [stretch(), image(SHADE)], [node("Box", [rect(size=(600, 540)), image(PANEL)], children)],
              active=False)])]}


# ---- scenes

def splash_scene():
    screen = node("LoadingScreen", [stretch(), image(INK)], [
        backdrop(),
        label("Tagline", "ROBOT  ·  CAR  ·  JET", (0, 40), (700, 60), font=34),
        node("Bar", [rect(pos=(0, -60), size=(420, 18)), image([1, 1, 1, 0.15])]),
        label("Loading", "LOADING...", (0, -110), (400, 50), font=26),
    ], active=False, id="loadingScreen")
    return {"objects": camera_and_light() + [
        canvas("SplashCanvas", [screen]),
        node("Splash", [{"type": "Splash", "fields": {"loadingScreen": {"ref": "#loadingScreen"}}}]),
    ]}


def main_menu_scene():
    me = "#mainMenu"
    buttons = [
        button("PlayButton", "PLAY", [call(me, "MainMenu", "PlayButton")], (0, 120), (320, 76), font=34),
        button("SettingsButton", "SETTINGS", [open_settings()], (0, 30), color=BLUE),
        button("MoreGamesButton", "MORE GAMES", [call(me, "MainMenu", "MoreGamesButton")], (0, -50), color=BLUE),
        button("RateUsButton", "RATE US", [call(me, "MainMenu", "RateUsButton")], (0, -130), color=BLUE),
        button("ExitButton", "EXIT", [call("#exitDialog", "PanelSwitch", "Open")], (0, -210), color=RED),
    ]
    exit_dialog = dialog("ExitDialog", "Leave the game?", [
        button("YesButton", "YES", [call(me, "ExitScreen", "ExitYes")], (-120, -70), (200, 64), color=RED),
        button("NoButton", "NO", [call(me, "ExitScreen", "ExitNo")], (120, -70), (200, 64), color=GREEN),
    ], id="exitDialog")
    exit_dialog["components"].append({"type": "PanelSwitch"})
    loading = node("LoadingDialog", [stretch(), image(SHADE)], [
        label("Text", "LOADING...", (0, 40), (400, 60), font=32),
        node("BarBack", [rect(pos=(0, -20), size=(420, 22)), image([1, 1, 1, 0.2])], [
            node("Bar", [rect((0, 0), (1, 1)), image(GOLD, type="Filled", fillMethod="Horizontal", fillAmount=0)],
                 id="loadingBar")]),
    ], active=False, id="loadingDialog")
    # a showcase robot on a turntable, circled by the main camera, behind a see-through sky
    camera, light = camera_and_light()
    camera["components"].append({"type": "OrbitcameraRotation", "fields": {
        "cameraObj": {"ref": "Main Camera", "component": "Camera"}, "target": {"ref": "MenuShowcase/Turntable"}}})
    showcase = {"template": "MenuShowcase", "name": "MenuShowcase", "transform": {"position": [4.5, 1.0, -3]}}
    return {"objects": [camera, light, showcase,
        node("PreferenceManager", [{"type": "playerPreferenceManagerScript"}]),
        music(),
        node("MainMenu", [
            {"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": False}},
            {"type": "MainMenu", "fields": {"LoadingDailog": {"ref": "#loadingDialog"},
                                            "loadingSlider": {"ref": "#loadingBar", "component": "Image"},
                                            "startBtnSound": "click", "myAudio": {"ref": "#mainMenu"}}},
            {"type": "ExitScreen", "fields": {"exitGameDialague": {"ref": "#exitDialog"}}}], id="mainMenu"),
        canvas("MenuCanvas", [backdrop(sky_alpha=0.35), *buttons, loading, settings_instance("#menuMusic"),
                              exit_dialog]),
    ]}


def level_panel():
    lvl = "#levelPanel"
    btns = []
    for i, pos in enumerate(grid(24, 6, (92, 84), (14, 14), 165)):
        btns.append(button(f"Level{i + 1}", str(i + 1), [call(lvl, "LevelSelection", "SelectLevel", i + 1)],
                           pos, (92, 84), color=ORANGE, font=32, children=[
                               node("Open", [rect((0.15, 0.06), (0.85, 0.14)), image(GOLD, raycastTarget=False)],
                                    active=False),
                               node("Locked", [rect((0, 0), (1, 1))], [padlock((-16, -20), 0.8, (1, 1))],
                                    active=False),
                               node("Frame", [rect((0, 0), (1, 1), size=(12, 12)),
                                              image([1, 0.9, 0.3, 0.35], raycastTarget=False)], active=False)]))
    base = "MenuCanvas/LevelPanel/"
    fields = {
        "myAudio": {"ref": "#menuManager", "component": "AudioSource"},
        "LoadingFiller": {"ref": "#levelLoadingBar", "component": "Image"},
        "LoadingDailog": {"ref": "#levelLoading"},
        "levelBtns": [{"ref": f"{base}Level{i + 1}"} for i in range(24)],
        "unlocktext": [{"ref": f"{base}Level{i + 1}/Open"} for i in range(24)],
        "ClickSound": "click",
        "_border": [{"ref": f"{base}Level{i + 1}/Frame"} for i in range(24)],
        "lockMarks": [{"ref": f"{base}Level{i + 1}/Locked"} for i in range(24)],
        "openAllLevels": False,
    }
    loading = node("LoadingDialog", [stretch(), image(SHADE)], [
        label("Text", "LOADING...", (0, 40), (400, 60), font=32),
        node("BarBack", [rect(pos=(0, -20), size=(420, 22)), image([1, 1, 1, 0.2])], [
            node("Bar", [rect((0, 0), (1, 1)), image(GOLD, type="Filled", fillMethod="Horizontal", fillAmount=0)],
                 id="levelLoadingBar")]),
    ], active=False, id="levelLoading")
    return node("LevelPanel", [stretch(), image(PANEL), {"type": "LevelSelection", "fields": fields}], [
        label("Title", "SELECT LEVEL", (0, 250), (600, 70), font=40, color=GOLD),
        *btns,
        button("BackButton", "BACK", [call(lvl, "LevelSelection", "BackToMenu")], (0, -250), (240, 60), color=GREY),
        loading,
    ], active=False, id="levelPanel")


# ---- the robot shop, the daily rewards and the free-coins video


# (name, powers) of each robot; the paint schemes share their model's powers
ROBOT_MODELS = [("TITAN", "Twin guns\nStomp\nKick"), ("RAPTOR", "Twin guns\nMissiles\nFireball"),
                ("COLOSSUS", "Twin guns\nLaser beam\nFireball\nStomp")]
PAINTS = ["STEEL", "CRIMSON", "COBALT", "FOREST", "EMBER", "VIOLET", "NIGHT", "FROST", "OLIVE"]


def robot_price(i):
    return 4000 if i == 3 else 6000 if i == 6 else 2500


def padlock(pos, scale=1.0, amin=(0.5, 0.5)):
    """A small gold padlock: a shackle over a body."""
    w, h = 24 * scale, 30 * scale
    return node("Padlock", [rect(amin, amin, pos, (w, h))], [
        node("Shackle", [rect((0.2, 0.5), (0.8, 1)), image(GOLD, raycastTarget=False)], [
            node("Hole", [rect((0.25, 0), (0.75, 0.7)), image(INK, raycastTarget=False)])]),
        node("Body", [rect((0, 0), (1, 0.6)), image(GOLD, raycastTarget=False)]),
    ])


def robot_stands():
    """The nine robots on their turning stands, in front of the menu camera; the panel shows one."""
    stands = []
    for i in range(9):
        stands.append(node(f"Robot{i}", [{"type": "Rotation", "fields": {"speed": 30}}], [
            node("Stand", [{"type": "MeshRenderer", "fields": {"shape": "Cylinder", "materials": ["Chrome"]}}]),
            {"name": "Body", "transform": {"position": [0, 0.05, 0], "scale": [0.9, 0.9, 0.9]},
             "components": [{"type": "MeshRenderer", "fields": {"model": "Robot", "materials": [f"SkinBody{i}"]}}]},
            {"name": "Head", "transform": {"position": [0, 2.5, -0.02], "scale": [0.07, 0.11, 0.3]},
             "components": [{"type": "MeshRenderer", "fields": {"shape": "Box", "materials": [f"SkinHead{i}"]}}]},
        ], active=False, id=f"stand{i}"))
    for s in stands:
        s["components"] = [s["components"][0]]
        s["transform"] = {"position": [0, -0.6, -3]}
        s["children"][0]["transform"] = {"scale": [2.2, 0.1, 2.2]}
    return node("RobotStands", [], stands)


def robot_panel(mgr):
    vs = "#robotPanel"

    # Laid out for a phone held either way: the robot on its stand fills the middle of the screen
    # (wide when upright, tall when sideways), so the lists run along the top, the powers in a
    # column at the right, and the price, lock, arrows and buttons along the bottom edge.
    def pick(i, pos, caption):
        return button(f"Robot{i}", caption, [call(vs, "VehicleSelection", "RobotClickEvent", i)], pos, (140, 54),
                      color=BLUE, font=20, children=[
                          node("Selected", [rect((0, 0), (1, 1), (0, 0), (8, 8)), image(GOLD, raycastTarget=False)],
                               active=False, id=f"robotSelected{i}")])

    row = [(-223, 190), (-71, 190), (81, 190)]   # and the paint/model toggle at (228, 190)
    models = [pick(i * 3, row[i], ROBOT_MODELS[i][0]) for i in range(3)]
    for m in models:   # the marker sits behind the caption
        m["children"][0]["components"][0] = rect((0, 0), (0, 1), (-6, 0), (8, 0))
    set1 = node("ModelList", [rect()], models, id="robotModels")
    paints = []
    for g in range(3):
        buttons = [pick(g * 3 + k, row[k], PAINTS[g * 3 + k]) for k in range(3)]
        for b in buttons:
            b["children"][0]["components"][0] = rect((0, 0), (0, 1), (-6, 0), (8, 0))
        del buttons[0]["children"]   # the model's marker lives in the model list
        paints.append(node(f"Paints{g + 1}", [rect()], buttons, active=False,
                           id=f"robotPaints{g + 1}"))
    powers = [node(f"Powers{i}", [rect(pos=(245, 30), size=(130, 200)), image(PANEL)], [
        label("Title", f"{ROBOT_MODELS[i // 3][0]}\n{PAINTS[i]}", (0, 65), (124, 56), font=18, color=GOLD),
        label("List", ROBOT_MODELS[i // 3][1], (0, -30), (124, 140), font=17)], active=i == 0,
        id=f"robotPowers{i}") for i in range(9)]
    prices = [label(f"Price{i}", f"{robot_price(i)} COINS", (200, 205), (220, 44), amin=(0.5, 0), font=26,
                    color=GOLD)
              for i in range(1, 9)]
    for i, p in enumerate(prices, 1):
        p["active"] = False
        p["id"] = f"robotPrice{i}"
    lock = node("Lock", [rect((0.5, 0), (0.5, 0), (-200, 205), (200, 44)), image([0, 0, 0, 0.7], raycastTarget=False)], [
        padlock((-70, 0)), label("Text", "LOCKED", (16, 0), (150, 44), font=26, color=GOLD)], active=False,
        id="robotLock")
    vsel = "VehicleSelection"
    yes_no = dialog("UnlockDialog", "Buy this robot?", [
        button("YesButton", "YES", [call(vs, vsel, "ButtonClick", "yes")], (-120, -70), (200, 64), color=GREEN),
        button("NoButton", "NO", [call(vs, vsel, "ButtonClick", "no")], (120, -70), (200, 64), color=GREY),
    ], id="robotUnlockDialog")
    short = dialog("NoCoinsDialog", "Not enough coins", [
        button("OkButton", "OK", [call(vs, vsel, "ButtonClick", "no")], (0, -70), (200, 64), color=GREY),
    ], id="robotNoCoinsDialog")
    fields = {
        "left": {"ref": "#robotLeft"}, "right": {"ref": "#robotRight"},
        "vehicles": [{"ref": f"#stand{i}"} for i in range(9)],
        "robotPowers": [{"ref": f"#robotPowers{i}"} for i in range(9)],
        "vlockImages": {"ref": "#robotLock"}, "unlockBtns": {"ref": "#robotUnlock"}, "NextBtn": {"ref": "#robotNext"},
        "UnlockLable": [{"ref": f"#robotPrice{i}"} for i in range(1, 9)],
        "unlockDialogue": {"ref": "#robotUnlockDialog"}, "NoUnlockLevelDialogue": {"ref": "#robotNoCoinsDialog"},
        "Coin": [{"ref": "#robotCoins"}], "ClickSound": "click", "ClickSound2": "click",
        "set1": [{"ref": "#robotModels"}],
        "customize1": [{"ref": "#robotPaints1"}], "customize2": [{"ref": "#robotPaints2"}],
        "customize3": [{"ref": "#robotPaints3"}],
        "customizebtn": {"ref": "#robotCustomize"}, "customizeback": {"ref": "#robotCustomizeBack"},
        "selected": [{"ref": f"#robotSelected{i}"} for i in range(9)],
    }
    return node("RobotPanel", [stretch(), {"type": "AudioSource", "fields": {"playOnAwake": False}},
                               {"type": "VehicleSelection", "fields": fields}], [
        node("Header", [rect((0, 1), (1, 1), (0, -50), (0, 100)), image(PANEL)]),
        label("Title", "ROBOTS", (0, -50), (280, 70), amin=(0.5, 1), font=40, color=GOLD),
        node("Coins", [rect((1, 1), (1, 1), (-90, -50), (160, 50)), text(" 0", 30, GOLD, "MiddleRight")],
             id="robotCoins"),
        button("BackButton", "BACK", [call(mgr, "MianmenuUimanager", "Main_Menu")], (90, -50), (140, 50),
               amin=(0, 1), color=GREY, font=22),
        set1, *paints, *powers, *prices, lock,
        button("Left", "<", [call(vs, vsel, "ButtonClick", "left")], (-200, 145), (70, 64), amin=(0.5, 0), color=BLUE,
               font=36, id="robotLeft"),
        button("Right", ">", [call(vs, vsel, "ButtonClick", "right")], (200, 145), (70, 64), amin=(0.5, 0),
               color=BLUE, font=36, id="robotRight"),
        button("UnlockButton", "UNLOCK", [call(vs, vsel, "ButtonClick", "unlock")], (0, 145), (240, 64),
               amin=(0.5, 0), color=GOLD, active=False, id="robotUnlock"),
        button("NextButton", "PLAY", [call(mgr, "MianmenuUimanager", "Level_Selection")], (0, 145), (240, 64),
               amin=(0.5, 0), color=GREEN, id="robotNext"),
        played_robot("robotPlayedRobot", (0, 90), (440, 34), amin=(0.5, 0), font=22),
        button("CustomizeButton", "PAINT", [call(vs, vsel, "Customization")], (228, 190), (130, 54), color=ORANGE,
               font=20, id="robotCustomize"),
        button("CustomizeBack", "MODELS", [call(vs, vsel, "SetRobots")], (228, 190), (130, 54), color=GREY, font=20,
               active=False, id="robotCustomizeBack"),
        yes_no, short,
    ], active=False, id="robotPanel")


def daily_panel():
    # two rows (four days, then three), so that the box fits a phone held upright
    cells = [(-198 + 132 * i, 75) for i in range(4)] + [(-132 + 132 * i, -35) for i in range(3)]
    days = []
    for d in range(1, 8):
        prize = {3: "ROBOT", 7: "ROBOT"}.get(d, str({1: 200, 2: 500, 4: 700, 5: 1000, 6: 1500}.get(d)))
        days.append(node(f"Day{d}", [rect(pos=cells[d - 1], size=(120, 100)), image(BLUE)], [
            label("Day", f"DAY {d}", (0, 28), (120, 30), font=18),
            label("Prize", prize, (0, -2), (120, 30), font=18, color=GOLD),
            node("Claimed", [rect(pos=(0, 0), size=(120, 100)), image([0, 0, 0, 0.45], raycastTarget=False)], [
                label("Text", "TAKEN", (0, -34), (120, 24), font=16, color=GOLD)], active=False,
                id=f"dailyClaimed{d}")]))
    status = node("Status", [rect(pos=(0, -120), size=(560, 40)), text("", 22)], id="dailyStatus")
    panel = dialog("DailyRewardPanel", "Daily reward", [
        button("ClaimButton", "CLAIM", [call("#dailyPanel", "DailyRewards", "Claim")], (-120, -185), (200, 60),
               color=GREEN, active=False, id="dailyClaim"),
        button("CloseButton", "CLOSE", [call("#dailyPanel", "PanelSwitch", "Close")], (120, -185), (200, 60),
               color=GREY),
    ], id="dailyPanel", size=(600, 470), extra=days + [status])
    grant = [call("#dailyPanel", "DailyRewardGrant", "Updated_Coins")]
    panel["components"] += [{"type": "PanelSwitch"}, {"type": "DailyRewardGrant"}, {"type": "DailyRewards", "fields": {
        "onClaim": grant, "onDayBonus": [call("#dailyPanel", "DailyRewardGrant", "ClaimableDayCoins")],
        "claimButton": {"ref": "#dailyClaim"}, "claimedMarks": [{"ref": f"#dailyClaimed{d}"} for d in range(1, 8)],
        "statusText": {"ref": "#dailyStatus", "component": "Text"}}}]
    return panel


def free_coins_panel():
    reward = dialog("RewardedVideoPanel", "Watch a video for 500 free coins", [
        button("WatchButton", "WATCH", [call("#rewardPanel", "RewardedCashScreenScript", "BtnOnShowVideoClick")],
               (-120, -80), (220, 60), color=GREEN, active=False, id="rewardWatch"),
        button("NoVideoButton", "NO VIDEO YET", [call("#rewardPanel", "RewardedCashScreenScript",
                                                      "BtnOnShowVideoClick")],
               (-120, -80), (220, 60), color=GREY, font=22, id="rewardNoVideo"),
        button("CloseButton", "CLOSE", [call("#rewardPanel", "PanelSwitch", "Close")], (120, -80), (220, 60),
               color=GREY),
    ], id="rewardPanel")
    reward["components"] += [{"type": "PanelSwitch"}, {"type": "RewardedCashScreenScript", "fields": {
        "btnAvailable": {"ref": "#rewardWatch"}, "btnNotAvailable": {"ref": "#rewardNoVideo"}}}]
    return reward


def video_buttons(offer, close_call):
    """WATCH while a video is ready, NO VIDEO YET (which asks for one) while none is, and CLOSE."""
    watch = [call(offer, "RewardedVideoOffer", "Watch")]
    return [button("WatchButton", "WATCH", watch, (-120, -70), (200, 64), color=GREEN, active=False),
            button("NoVideoButton", "NO VIDEO YET", watch, (-120, -70), (200, 64), color=GREY, font=22),
            button("CloseButton", "CLOSE", [close_call], (120, -70), (200, 64), color=GREY)]


def video_offer(offer, coins, on_watched):
    base = {"#arenaWatch": "MenuCanvas/WatchVideoPanel/Box/",
            "#modeWatchVideo": "MenuCanvas/ModeSelection/WatchVideo/Box/"}[offer]
    return {"type": "RewardedVideoOffer", "fields": {
        "coins": coins, "btnAvailable": {"ref": base + "WatchButton"}, "btnNotAvailable": {"ref": base + "NoVideoButton"},
        "onWatched": on_watched}}


def played_robot(id, pos, size, amin=(0.5, 0.5), font=24):
    """A line naming the robot that a level will play: the last one owned that the panel showed."""
    return node("PlayedRobot", [rect(amin, amin, pos, size), text("", font, GOLD),
                                {"type": "PlayedRobotLabel", "fields": {
                                    "label": {"ref": "#" + id, "component": "Text"}, "prefix": "PLAYING: ",
                                    "names": [f"{ROBOT_MODELS[i // 3][0]} {PAINTS[i]}" for i in range(9)]}}], id=id)


def level_selection_scene():
    mgr = "#menuManager"
    main = node("MainmenuPanel", [stretch()], [
        label("Title", "MECHSHIFT", (0, -70), (900, 110), amin=(0.5, 1), font=72, color=GOLD),
        played_robot("menuPlayedRobot", (0, 200), (600, 36)),
        button("PlayButton", "PLAY", [call(mgr, "MianmenuUimanager", "Level_Selection")], (-150, 130), font=34),
        button("RobotsButton", "ROBOTS", [call(mgr, "MianmenuUimanager", "Robot_Selection")], (150, 130)),
        button("SettingsButton", "SETTINGS", [open_settings()], (-150, 50), color=BLUE),
        button("ArenaButton", "ARENA", [call("#arenaLoader", "PanelSwitch", "Open")], (150, 50), color=BLUE),
        button("FreeCoinsButton", "FREE COINS", [call(mgr, "MianmenuUimanager", "RewardedVideopanel")],
               (-150, -30), color=GREEN),
        button("MoreButton", "MORE GAMES", [call(mgr, "MianmenuUimanager", "MoreBtn")], (150, -30), color=BLUE),
        button("RateButton", "RATE US", [call(mgr, "MianmenuUimanager", "Rateus")], (-150, -110), color=BLUE),
        button("ExitButton", "EXIT", [call(mgr, "MianmenuUimanager", "ExitGame")], (150, -110), color=RED),
        button("DailyButton", "DAILY REWARD", [call("#dailyPanel", "PanelSwitch", "Open")], (0, -190), color=GREEN),
        node("IconAd1", [rect((0, 0), (0, 0), (80, 135), (110, 110)), image([0.9, 0.9, 0.9, 1])],
             [label("Text", "AD", (0, 0), (110, 110), font=30, color=INK)], id="iconAd1"),
        node("IconAd2", [rect((1, 0), (1, 0), (-80, 135), (110, 110)), image([0.9, 0.9, 0.9, 1])],
             [label("Text", "AD", (0, 0), (110, 110), font=30, color=INK)], id="iconAd2"),
    ], id="mainmenuPanel")
    robots = robot_panel(mgr)
    reward = free_coins_panel()
    exitp = dialog("ExitPanel", "Leave the game?", [
        button("YesButton", "YES", [call(mgr, "MianmenuUimanager", "ExitYes")], (-120, -70), (200, 64), color=RED),
        button("NoButton", "NO", [call(mgr, "MianmenuUimanager", "ExitNo")], (120, -70), (200, 64), color=GREEN),
    ], id="exitPanel")
    consent = node("Consent", [stretch(), {"type": "ConsentScript", "fields": {
        "nextSceneIndex": -1,
        "PrivacyPolicyLink": "https://mechshift.example.org/privacy",
        "TermConditionsLink": "https://mechshift.example.org/terms"}}], [
        dialog("Dialog", "Welcome to Mechshift", [
            button("AcceptButton", "ACCEPT", [call("#consent", "ConsentScript", "Yes")], (-120, -120), (220, 64),
                   color=GREEN),
            button("NoButton", "NOT NOW", [call("#consent", "ConsentScript", "No")], (120, -120), (220, 64),
                   color=GREY),
            button("PrivacyButton", "PRIVACY POLICY", [call("#consent", "ConsentScript", "openPrivacyPolicy")],
                   (-130, -30), (240, 50), color=BLUE, font=20),
            button("TermsButton", "TERMS", [call("#consent", "ConsentScript", "openTermPolicy")], (130, -30),
                   (240, 50), color=BLUE, font=20),
        ], active=True, size=(620, 400), extra=[
            label("Text", "We keep your progress on this device and count plays to improve the game.",
                  (0, 60), (560, 80), font=22)])], id="consent")
    manager = node("MenuManager", [
        {"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": False}},
        {"type": "MianmenuUimanager", "fields": {
            "levels": {"ref": "#levelPanel", "component": "LevelSelection"},
            "Mainmenu": {"ref": "#mainmenuPanel"}, "LevelSelection": {"ref": "#levelPanel"},
            "RobotSelection": {"ref": "#robotPanel"}, "ClickSound": "click", "Exitpanel": {"ref": "#exitPanel"},
            "iconad": [{"ref": "#iconAd1"}, {"ref": "#iconAd2"}], "rewardevideopanel": {"ref": "#rewardPanel"},
            "cutscene": {"ref": "#backdrop"}}}], id="menuManager")
    arena = node("ArenaLoader", [{"type": "StartNextScene", "fields": {
        "mNextScene": BUILD.index("ArenaMenu"), "mPlaySceneInSeconds": 0}}, {"type": "PanelSwitch"}],
        active=False, id="arenaLoader")
    return {"objects": camera_and_light() + [
        node("PreferenceManager", [{"type": "playerPreferenceManagerScript"}]),
        node("AdsManager", [{"type": "AdsManager"}]),
        # the canvas comes first: its consent screen starts analytics before the menu reports in
        canvas("MenuCanvas", [main, level_panel(), robots, reward, daily_panel(),
                              settings_instance("#menuMusic"), exitp, consent]),
        {"template": "MenuBackdrop", "name": "MenuBackdrop", "id": "backdrop"},
        music(), manager, arena, robot_stands(),
    ]}


def arena_menu_scene():
    mgr = "#arenaManager"

    def ui(op, arg=None):
        return call(mgr, "UIManagerCustom", op, arg)

    def close(ref):
        return call(ref, "PanelSwitch", "Close")

    main = node("MainMenuPanel", [stretch()], [
        button("PlayButton", "PLAY", [ui("PlayButton")], (-150, 130), font=34),
        button("LevelsButton", "LEVELS", [ui("LevelSelection")], (150, 130)),
        button("ModesButton", "SCENES", [ui("ModeSelecion")], (-150, 50), color=BLUE),
        button("FreeCoinsButton", "FREE COINS", [ui("ShowRewardedVideoPanel")], (150, 50), color=GREEN),
        button("MoreButton", "MORE GAMES", [ui("MoreBtn")], (-150, -30), color=BLUE),
        button("RateButton", "RATE US", [ui("RateUs")], (150, -30), color=BLUE),
        button("PrivacyButton", "PRIVACY", [ui("PrivacyPolicy")], (-150, -110), color=GREY),
        button("StoryButton", "STORY MODE", [call("#storyLoader", "PanelSwitch", "Open")], (150, -110), color=GREY),
        button("ExitButton", "EXIT", [ui("ExitGame")], (0, -190), color=RED),
    ], id="arenaMain")
    # The arena's fighter: each card stores its number as "ArenaForm"; a gold frame marks the one chosen.
    fighters = [("Panther", "PANTHER", "Guns, claws, leap and dash"),
                ("Crocodile", "CROCODILE", "Guns, missiles, sweep and flame"),
                ("Flyer", "FLYER", "Guns, rocket, blast ring and flight")]
    cards = []
    for i, (name, caption, blurb) in enumerate(fighters):
        x = -300 + 300 * i
        cards.append(node(f"{name}Mark", [rect(pos=(x, 60), size=(276, 236)), image(GOLD, raycastTarget=False)],
                          active=False))
        cards.append(button(f"{name}Button", caption, [call("#weaponPanel", "FighterChoice", "Choose", i)], (x, 60),
                            (260, 220), color=BLUE, font=32, children=[
                                label("Blurb", blurb, (0, -70), (240, 60), font=18)]))
    weapons = node("WeaponSelection", [stretch(), image(PANEL), {"type": "PanelSwitch"}, {"type": "FighterChoice", "fields": {
        "marks": [{"ref": f"MenuCanvas/WeaponSelection/{name}Mark", "component": "Image"} for name, _, _ in fighters]}}], [
        label("Title", "CHOOSE YOUR FIGHTER", (0, 250), (700, 70), font=40, color=GOLD)] + cards + [
        button("ContinueButton", "CONTINUE", [ui("LevelSelection")], (130, -200), (240, 60)),
        button("BackButton", "BACK", [ui("VehicleBack"), close("#weaponPanel"), close("#touchControls")],
               (-130, -200), (240, 60), color=GREY),
    ], active=False, id="weaponPanel")
    touch = node("TouchControls", [rect((0, 0), (1, 0), (0, 40), (0, 80)), {"type": "PanelSwitch"}], [
        node("TurnLeft", [rect((0, 0.5), (0, 0.5), (60, 0), (70, 70)), image([1, 1, 1, 0.3])]),
        node("TurnRight", [rect((1, 0.5), (1, 0.5), (-60, 0), (70, 70)), image([1, 1, 1, 0.3])]),
    ], active=False, id="touchControls")

    strip_buttons = []
    for i in range(15):
        strip_buttons.append(button(f"Arena{i + 1}", str(i + 1), [call("#arenaLevelPanel", "LevelSelectionCustom",
                                                                        "ClickEvents", i)],
                                    (i * 200, 0), (150, 150), font=44, children=[
                                        node("Lock", [rect((0, 0), (1, 1)), image([0, 0, 0, 0.45], raycastTarget=False)],
                                             [node("Band", [rect((0, 0), (1, 0.24)), image([0, 0, 0, 0.6],
                                                                                          raycastTarget=False)],
                                                   [padlock((-48, 0), 0.7), label("Text", "LOCKED", (12, 0), (110, 36),
                                                                                  font=18, color=GOLD)])],
                                             active=False),
                                        # what the fight holds, from the arena's own table
                                        label("Holds", arena_caption(i), (0, -112), (196, 60), font=16)]))
    strip = "MenuCanvas/LevelPanel/View/Strip/"
    levels = node("LevelPanel", [stretch(), image(PANEL), {"type": "LevelSelectionCustom", "fields": {
        "ClickSound": "click", "levels": [{"ref": f"{strip}Arena{i + 1}", "component": "Button"} for i in range(15)],
        "loding": {"ref": "#arenaLoading"}}}], [
        label("Title", "ARENA LEVELS", (0, 250), (600, 70), font=40, color=GOLD),
        node("View", [rect((0, 0.5), (1, 0.5), (0, 20), (0, 220))], [
            node("Centre", [rect(size=(170, 190)), image([1, 0.82, 0.2, 0.25], raycastTarget=False)], id="centre"),
            node("Strip", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (6000, 200)), image([1, 1, 1, 0.02]),
                           {"type": "ScrollerHandler", "fields": {
                               "panel": {"ref": f"{strip[:-1]}", "component": "RectTransform"},
                               "btn": [{"ref": f"{strip}Arena{i + 1}", "component": "Button"} for i in range(15)],
                               "locks": [{"ref": f"{strip}Arena{i + 1}/Lock"} for i in range(15)],
                               "centre": {"ref": "#centre", "component": "RectTransform"}}}],
                 strip_buttons),
        ]),
        label("Hint", "Drag the strip to pick a level", (0, -175), (600, 40), font=22),
        button("BackButton", "BACK", [ui("BackToMain")], (0, -230), (240, 60), color=GREY),
        node("Loading", [stretch(), image(SHADE)], [label("Text", "LOADING ARENA...", (0, 0), (500, 60), font=32)],
             active=False, id="arenaLoading"),
    ], active=False, id="arenaLevelPanel")

    sel = "#modePanel"
    modes = node("ModeSelection", [stretch(), image(PANEL), {"type": "PanelSwitch"}, {"type": "AudioSource", "fields": {
        "playOnAwake": False}}, {"type": "SceneSelection", "fields": {
        "rewardbutton": {"ref": "#modeFreeCoins"}, "Scene1": {"ref": "#scene1"}, "Scene2": {"ref": "#scene2"},
        "SceneBtn": [{"ref": "#scene1", "component": "Button"}, {"ref": "#scene2", "component": "Button"}],
        "Coin": {"ref": "#modeCoins"}, "unlockDialogue": {"ref": "#unlockDialog"},
        "NoUnlockLevelDialogue": {"ref": "#noCoinsDialog"}, "pricebutton": {"ref": "#priceButton"},
        "watchvideo": {"ref": "#modeWatchVideo"}, "ClickSound": "click"}}], [
        label("Title", "SCENES", (0, 250), (600, 70), font=40, color=GOLD),
        node("Coins", [rect((1, 1), (1, 1), (-150, -50), (260, 50)), text("", 30, GOLD, "MiddleRight")],
             id="modeCoins"),
        button("Scene1", "CITY", [ui("LevelSelection"), close(sel)], (-150, 80), (260, 160), font=34, id="scene1"),
        button("Scene2", "DESERT", [ui("LevelSelection"), close(sel)], (150, 80), (260, 160), font=34, color=BLUE,
               id="scene2"),
        button("PriceButton", "UNLOCK  20000", [call(sel, "SceneSelection", "ButtonClick", "unlock")], (150, -40),
               (260, 56), color=GREEN, font=24, id="priceButton"),
        button("FreeCoinsButton", "FREE COINS", [call(sel, "SceneSelection", "ShowRewardedVideoPanel")], (-150, -40),
               (260, 56), color=GREEN, font=24, id="modeFreeCoins"),
        button("BackButton", "BACK", [ui("BackToMain"), close(sel)], (0, -230), (240, 60), color=GREY),
        dialog("UnlockDialog", "Unlock the desert for 20000 coins?", [
            button("YesButton", "YES", [call(sel, "SceneSelection", "ButtonClick", "yes")], (-120, -70), (200, 64),
                   color=GREEN),
            button("NoButton", "NO", [call(sel, "SceneSelection", "ButtonClick", "no")], (120, -70), (200, 64),
                   color=GREY)], id="unlockDialog"),
        dialog("NoCoinsDialog", "Not enough coins yet", [
            button("OkButton", "OK", [call(sel, "SceneSelection", "ButtonClick", "no")], (0, -70), (200, 64),
                   color=GREY)], id="noCoinsDialog"),
        dialog("WatchVideo", "Watch a video for 200 coins", video_buttons("#modeWatchVideo", close("#modeWatchVideo")),
               id="modeWatchVideo"),
    ], active=False, id="modePanel")
    modes["children"][-1]["components"] += [
        {"type": "PanelSwitch"}, video_offer("#modeWatchVideo", 0, [call(sel, "SceneSelection", "RewardedVideo")])]

    # the coins come only with a video watched to the end
    watch = dialog("WatchVideoPanel", "Watch a video for 200 coins", video_buttons("#arenaWatch", close("#arenaWatch")),
                   id="arenaWatch")
    watch["components"] += [{"type": "PanelSwitch"}, video_offer("#arenaWatch", 200, [ui("RewardedVideo"),
                                                                                     ui("AdsSuccessPanel")])]
    rewarded = dialog("RewardedVideoPanel", "Rewarded video", [
        button("CloseButton", "CLOSE", [ui("hideRewardedPanel")], (0, -70), (200, 64), color=GREY)],
        id="arenaRewarded")
    thanks = dialog("WatchedPanel", "Thanks for watching!", [
        button("OkButton", "OK", [close("#arenaThanks")], (0, -70), (200, 64), color=GREEN)], id="arenaThanks")
    thanks["components"].append({"type": "PanelSwitch"})
    exitd = dialog("ExitDialog", "Leave the game?", [
        button("YesButton", "YES", [ui("ExitYes")], (-120, -70), (200, 64), color=RED),
        button("NoButton", "NO", [ui("ExitNo")], (120, -70), (200, 64), color=GREEN)], id="arenaExit")
    manager = node("ArenaManager", [
        {"type": "AudioSource", "fields": {"clip": "click", "playOnAwake": False}},
        {"type": "UIManagerCustom", "fields": {
            "ClickSound": "click", "mainMenu": {"ref": "#arenaMain"}, "WeaponSelection": {"ref": "#weaponPanel"},
            "ModeSelection": {"ref": "#modePanel"}, "levelSelection": {"ref": "#arenaLevelPanel"},
            "exitGameDialague": {"ref": "#arenaExit"},
            "PlayerprefManager": {"ref": "PreferenceManager", "component": "playerPreferenceManagerScript"},
            "watchvideo": {"ref": "#arenaWatch"}, "Rewarded_VideoPanel": {"ref": "#arenaRewarded"},
            "Succesfully_Watched": {"ref": "#arenaThanks"}, "touchControlsPanel": {"ref": "#touchControls"}}}],
        id="arenaManager")
    story = node("StoryLoader", [{"type": "StartNextScene", "fields": {
        "mNextScene": BUILD.index("LevelSelection"), "mPlaySceneInSeconds": 0}}, {"type": "PanelSwitch"}],
        active=False, id="storyLoader")
    return {"objects": camera_and_light() + [
        node("PreferenceManager", [{"type": "playerPreferenceManagerScript"}]),
        music(), manager, story,
        canvas("MenuCanvas", [backdrop(title="ARENA"), main, weapons, touch, levels, modes, watch, rewarded, thanks,
                              exitd]),
    ]}


def outputs():
    return {
        "templates/MenuButton.json": menu_button_template(),
        "templates/SettingsPanel.json": settings_template(),
        "scenes/Splash.json": splash_scene(),
        "scenes/MainMenu.json": main_menu_scene(),
        "scenes/LevelSelection.json": level_selection_scene(),
        "scenes/ArenaMenu.json": arena_menu_scene(),
    }


def main(args):
    return write_generated(ROOT, outputs(), "gen_menus.py", args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
