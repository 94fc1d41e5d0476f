// The desktop front end's parts that need no window: meshes, fills, input mapping, screenshots,
// audio mixing and the key presses of on-screen controls.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "app/desktop/FixedStep.h"
#include "app/desktop/InputMap.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/Primitives.h"
#include "app/desktop/Renderer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlAudio.h"
#include "app/desktop/UiPainter.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/kits/Minimap.h"
#include "engine/render/Environment.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Modules.h"
#include "engine/scene/Assets.h"
#include "engine/services/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace ms::app {
namespace {

TEST(DesktopPrimitives, ShapesHaveTheDocumentedSizesAndOutwardNormals) {
    struct Case {
        PrimitiveShape shape;
        Vec3 extent;  // half sizes
    };
    const Case cases[] = {
        {PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}},    {PrimitiveShape::Sphere, {0.5f, 0.5f, 0.5f}},
        {PrimitiveShape::Capsule, {0.5f, 1.f, 0.5f}}, {PrimitiveShape::Cylinder, {0.5f, 1.f, 0.5f}},
        {PrimitiveShape::Plane, {5.f, 0.f, 5.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        MeshData m = makePrimitive(c.shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
            // outward: never facing the centre (the plane faces up)
            if (c.shape != PrimitiveShape::Plane) {
                EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
            } else {
                EXPECT_EQ(v.normal, Vec3(0, 1, 0));
            }
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(hi[a], c.extent[a], 1e-3f) << "axis " << a;
            EXPECT_NEAR(lo[a], -c.extent[a], 1e-3f) << "axis " << a;
        }
        for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        // Wound as models are, so that culling back faces keeps every outside face.
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
            const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(face) < 1e-9f) continue;  // a sliver at a pole
            EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.f) << "triangle " << i / 3;
        }
    }
}

TEST(DesktopFill, LinearFillsFromTheirOrigin) {
    const Rect r{10, 20, 100, 50};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect expected;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {10, 20, 25, 50}},
        {FillMethod::Horizontal, 1, 0.25f, {85, 20, 25, 50}},
        {FillMethod::Vertical, 0, 0.5f, {10, 20, 100, 25}},
        {FillMethod::Vertical, 1, 0.5f, {10, 45, 100, 25}},
        {FillMethod::Horizontal, 0, 2.f, {10, 20, 100, 50}},  // held within 0..1
        {FillMethod::Horizontal, 0, std::numeric_limits<float>::quiet_NaN(), {10, 20, 0, 50}},
    };
    for (const Case& c : cases) {
        Rect got = linearFill(r, c.method, c.origin, c.amount);
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
}

double fanArea(const std::vector<Vec2>& fan) {
    double a = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::fabs(u.x * v.y - u.y * v.x) / 2;
    }
    return a;
}

Vec2 fanCentroid(const std::vector<Vec2>& fan) {
    Vec2 c(0);
    for (size_t i = 1; i < fan.size(); ++i) c += fan[i];
    return c / static_cast<float>(fan.size() - 1);
}

TEST(DesktopFill, RadialFillCoversItsShareOfTheRect) {
    const Rect r{0, 0, 100, 100};
    EXPECT_TRUE(radialFill(r, FillMethod::Radial360, 0, true, 0).empty());
    EXPECT_TRUE(radialFill(r, FillMethod::Horizontal, 0, true, 1).empty());
    for (FillMethod m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360}) {
        // The fill runs by angle; half the sweep of a square is half its area, whatever the origin.
        for (int origin = 0; origin < 4; ++origin) {
            for (float amount : {0.5f, 1.f}) {
                SCOPED_TRACE(static_cast<int>(m) * 10 + origin);
                EXPECT_NEAR(fanArea(radialFill(r, m, origin, true, amount)), 10000.0 * amount, 1.0);
                EXPECT_NEAR(fanArea(radialFill(r, m, origin, false, amount)), 10000.0 * amount, 1.0);
            }
        }
    }
    EXPECT_NEAR(fanArea(radialFill(r, FillMethod::Radial360, 1, true, 0.25f)), 2500, 1.0);
    // by angle, not area: an eighth of the turn from the bottom reaches the corner
    EXPECT_NEAR(fanArea(radialFill(r, FillMethod::Radial360, 0, true, 0.125f)), 1250, 1.0);
    // From the bottom, clockwise as seen on screen: the first quarter is the lower left.
    Vec2 c = fanCentroid(radialFill(r, FillMethod::Radial360, 0, true, 0.25f));
    EXPECT_LT(c.x, 50);
    EXPECT_LT(c.y, 50);
    c = fanCentroid(radialFill(r, FillMethod::Radial360, 0, false, 0.25f));
    EXPECT_GT(c.x, 50);
    EXPECT_LT(c.y, 50);
}

TEST(DesktopFill, ButtonLooks) {
    EXPECT_EQ(buttonTint(true, false, false), (Color{1, 1, 1, 1}));
    Color pressed = buttonTint(true, true, false), off = buttonTint(false, false, false);
    EXPECT_LT(pressed.r, 1.f);
    EXPECT_EQ(pressed.a, 1.f);
    EXPECT_LT(off.a, 1.f);  // a locked button shows through
    EXPECT_EQ(buttonTint(false, true, true), off);
}

// The stick's base stays where the stick rests while its knob follows the thumb, on a canvas
// scaled up from its reference size (the stick moves in canvas units, the thumb in pixels).
TEST(DesktopStick, BaseStaysAndKnobFollowsTheThumb) {
    Engine engine;
    addPresentationModules(engine);
    const Vec2 screen(1920, 1080);
    RenderSystem::of(engine).setScreenSize(screen);
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {1280, 720};
    canvas->addComponent<RectTransform>();
    GameObject* go = engine.createObject("Joystick", canvas->transform());
    auto* rt = go->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {170, 170};
    rt->sizeDelta = {180, 180};
    go->addComponent<Image>();
    auto* stick = go->addComponent<Joystick>();
    stick->movementRange = 60;
    engine.runFrame(1.0 / 60);
    const Rect rest = rt->screenRect(screen);
    const StickShape atRest = stickShape(rest, stick->value(), stick->movementRange);
    EXPECT_EQ(atRest.base, rest.center());
    EXPECT_EQ(atRest.knob, rest.center());
    EXPECT_FLOAT_EQ(atRest.baseRadius, 135);  // 180 units at 1.5 pixels each, halved
    EXPECT_LT(atRest.knobRadius, atRest.baseRadius);

    struct Case {
        Vec2 pull;  // thumb offset in pixels
        Vec2 knob;  // where the knob is drawn, from the base
    };
    const Case cases[] = {{{30, 0}, {30, 0}}, {{-20, 45}, {-20, 45}}, {{200, -90}, {60, -60}}};
    const Vec2 press = rest.center();
    for (const Case& c : cases) {
        stick->onPointerDown({0, press, press});
        stick->onDrag({0, press + c.pull, press});
        const StickShape s = stickShape(rt->screenRect(screen), stick->value(), stick->movementRange);
        EXPECT_NEAR(s.base.x, rest.center().x, 0.01f) << c.pull.x << "," << c.pull.y;
        EXPECT_NEAR(s.base.y, rest.center().y, 0.01f) << c.pull.x << "," << c.pull.y;
        EXPECT_NEAR(s.knob.x - s.base.x, c.knob.x, 0.01f) << c.pull.x << "," << c.pull.y;
        EXPECT_NEAR(s.knob.y - s.base.y, c.knob.y, 0.01f) << c.pull.x << "," << c.pull.y;
        stick->onPointerUp({});
        const StickShape back = stickShape(rt->screenRect(screen), stick->value(), stick->movementRange);
        EXPECT_EQ(back.knob, back.base);
        EXPECT_EQ(back.base, rest.center());
    }
}

TEST(DesktopText, EveryTextColourGetsAnOutlineAtLeastAaContrast) {
    // the engine's default dark grey, the HUD's white, the titles' gold and red, a mid grey
    const Color colours[] = {{0.196f, 0.196f, 0.196f, 1}, {1, 1, 1, 1}, {1, 0.82f, 0.2f, 1}, {1, 0.45f, 0.4f, 1},
                             {0.5f, 0.5f, 0.5f, 1},       {0, 0, 0, 1}, {0.2f, 0.4f, 1, 1}};
    for (const Color& c : colours) EXPECT_GE(contrastRatio(c, outlineFor(c)), 4.5f) << c.r << "," << c.g << "," << c.b;
    EXPECT_NEAR(contrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21.f, 0.01f);
    EXPECT_NEAR(contrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1.f, 1e-5f);
}

TEST(DesktopText, ControlsShowTheKeyThatWorksThem) {
    const std::pair<const char*, const char*> hints[] = {
        {"JetTransformation", "Q"},
        {"RobotTransformation", "Q"},
        // the car goes back to the robot on E, the key that made it, as the README says
        {"CarRobotTransformation", "E"},
        {"CarTransformation", "E"},
        {"Stomp", "1"},
        {"Fireball", "4"},
        {"PotionButton", "H"},
        {"PauseButton", "Esc"},
        {"Fire", "Space"},
        {"JumpForward", "J"},
        // the arena fighters' moves sit on the robot's power keys, the flyer's flight on Q
        {"Punch", "1"},
        {"Sweep", "2"},
        {"Flame", "3"},
        {"Dash", "4"},
        {"Missile", "1"},
        {"TakeOff", "Q"},
        {"Land", "Q"},
        {"Dive", "3"},
        // dialog buttons say what they do in their labels; a back key hint on them would be noise
        {"ResumeButton", ""},
        {"StartButton", ""},
        {"Crosshair", ""},
    };
    for (auto [name, hint] : hints) EXPECT_EQ(keyHintFor(name), hint) << name;
    EXPECT_EQ(iconFor("Power2Cover"), "lock");
    EXPECT_EQ(iconFor("NoSuchButton"), "");
}

TEST(DesktopInput, EveryMappedKeyIsOneTheEngineKnows) {
    int named = 0;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        std::string name = engineKeyName(static_cast<SDL_Scancode>(sc));
        if (name.empty()) continue;
        ++named;
        EXPECT_TRUE(InputSystem::isKnownKey(name)) << name;
    }
    EXPECT_EQ(engineKeyName(SDL_SCANCODE_W), "W");
    EXPECT_EQ(engineKeyName(SDL_SCANCODE_1), "Alpha1");
    EXPECT_EQ(engineKeyName(SDL_SCANCODE_0), "Alpha0");
    EXPECT_EQ(engineKeyName(SDL_SCANCODE_LEFT), "LeftArrow");
    EXPECT_EQ(engineKeyName(SDL_SCANCODE_F12), "F12");
    EXPECT_GT(named, 26 + 10 + 12);
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        std::string k = padButtonKey(static_cast<SDL_GameControllerButton>(b));
        if (!k.empty()) { EXPECT_TRUE(InputSystem::isKnownKey(k)) << k; }
    }
    for (const ControlKey& k : controlKeys()) EXPECT_TRUE(InputSystem::isKnownKey(k.key)) << k.key;
}

TEST(DesktopInput, StickAxesAndFrameTimes) {
    EXPECT_EQ(padAxisValue(0), 0);
    EXPECT_EQ(padAxisValue(3000), 0);  // inside the dead zone
    EXPECT_FLOAT_EQ(padAxisValue(32767), 1);
    EXPECT_FLOAT_EQ(padAxisValue(-32768), -1);
    EXPECT_GT(padAxisValue(6000), 0);
    EXPECT_LT(padAxisValue(6000), 0.05f);  // no jump at the dead zone's edge

    struct Case {
        double in, out;
    };
    for (Case c : {Case{1.0 / 60, 1.0 / 60}, Case{0.1, 0.1}, Case{2.5, 0.1}, Case{-0.01, 0},
                   Case{std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_DOUBLE_EQ(capFrameTime(c.in), c.out) << c.in;
}

// The window's pacing: frames of real time in, whole fixed steps out.
TEST(DesktopPacing, WholeStepsForTheTimeThatPassed) {
    constexpr double s = 1.0 / 60;
    struct Frame {
        double elapsed;
        int steps;
        bool waits;
    };
    struct Case {
        const char* what;
        double speed;
        std::vector<Frame> frames;
        bool canWait = true;
    };
    const Case cases[] = {
        {"steady", 1, {{0.5, 1, false}, {s, 1, false}, {s, 1, false}}},  // the first frame runs one step
        {"a late frame's half step waits for the next", 1, {{0, 1, false}, {2.5 * s, 2, false}, {0.5 * s, 1, false}}},
        {"a stall runs four and lets the rest go", 1, {{0, 1, false}, {0.1, 4, false}, {s, 1, false}}},
        {"early: wait, then one step", 1, {{0, 1, false}, {0.25 * s, 1, true}, {s, 1, false}}},
        {"four times as fast", 4, {{0, 4, false}, {s, 4, false}, {0.1, 16, false}}},
        // The browser's frames come when they come: on a 120 Hz screen every other one runs a step.
        {"browser: an early frame runs none and keeps what is owed",
         1,
         {{0, 1, false}, {0.5 * s, 0, false}, {0.5 * s, 1, false}, {0.5 * s, 0, false}},
         false},
    };
    for (const Case& c : cases) {
        FixedStep pacing(s, c.canWait);
        Playback pb;
        pb.speed = c.speed;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const FixedStep::Plan p = pacing.plan(c.frames[i].elapsed, pb);
            EXPECT_EQ(p.steps, c.frames[i].steps) << c.what << ", frame " << i;
            EXPECT_EQ(p.wait > 0, c.frames[i].waits) << c.what << ", frame " << i;
            if (p.wait > 0) { EXPECT_NEAR(p.wait, 0.75 * s, 1e-9) << c.what; }
        }
    }

    FixedStep pacing(s);
    Playback pb;
    pb.paused = true;
    EXPECT_EQ(pacing.plan(0.1, pb).steps, 0) << "paused";
    pb.stepOnce = true;
    EXPECT_EQ(pacing.plan(s, pb).steps, 1) << "a single step while paused";
    EXPECT_FALSE(pb.stepOnce);
    EXPECT_EQ(pacing.plan(s, pb).steps, 0) << "and paused again";
    pb.paused = false;
    EXPECT_EQ(pacing.plan(s, pb).steps, 1) << "resumed, nothing owed from the pause";
}

TEST(DesktopInput, FingersGetSmallReusedIds) {
    FingerIds f;
    EXPECT_EQ(f.down(9000), 1);
    EXPECT_EQ(f.down(-5), 2);
    EXPECT_EQ(f.down(9000), 1);  // already down
    EXPECT_EQ(f.up(9000), 1);
    EXPECT_EQ(f.up(9000), -1);
    EXPECT_EQ(f.find(9000), -1);
    EXPECT_EQ(f.down(77), 1);  // the freed id comes back
    EXPECT_EQ(f.find(-5), 2);
}

// A canvas with a power button "Stomp" in the lower right, and an optional dialog covering it.
struct ControlsFixture : ::testing::Test {
    Engine engine;
    Button* stomp = nullptr;
    GameObject* dialog = nullptr;
    int clicks = 0;

    void SetUp() override {
        addPresentationModules(engine);
        RenderSystem::of(engine).setScreenSize({1280, 720});
        GameObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        GameObject* b = engine.createObject("Stomp", canvas->transform());
        auto* rt = b->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {1, 0};
        rt->anchoredPosition = {-100, 100};
        rt->sizeDelta = {80, 80};
        b->addComponent<Image>();
        stomp = b->addComponent<Button>();
        stomp->clickListeners.add([this] { ++clicks; });
        dialog = engine.createObject("Dialog", canvas->transform());
        auto* drt = dialog->addComponent<RectTransform>();
        drt->anchorMin = {0, 0};
        drt->anchorMax = {1, 1};
        drt->sizeDelta = {0, 0};
        dialog->addComponent<Image>();
        dialog->setActive(false);
        engine.runFrame(1.0 / 60);
    }
};

TEST_F(ControlsFixture, AKeyPressesItsOnScreenControlLikeAFinger) {
    ControlPresser p(engine);
    EXPECT_FALSE(p.keyDown("Z"));  // not a control key
    ASSERT_TRUE(p.keyDown("Alpha1"));
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(stomp->isPressed());
    EXPECT_EQ(clicks, 0);  // a click is a press and a release
    EXPECT_TRUE(p.keyUp("Alpha1"));
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(p.keyUp("Alpha1"));

    stomp->interactable = false;  // a locked power does nothing, as on a phone
    p.keyDown("Alpha1");
    p.keyUp("Alpha1");
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsFixture, ACoveredOrHiddenControlIsNotPressed) {
    dialog->setActive(true);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(findControl(engine, {"Stomp"}), nullptr);
    dialog->setActive(false);
    stomp->gameObject()->setActive(false);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(findControl(engine, {"Stomp"}), nullptr);
    stomp->gameObject()->setActive(true);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(findControl(engine, {"Missing", "Stomp"}), stomp->gameObject());
}

// The level's own buttons carry the names the keys look for, so a rename shows up here.
TEST(DesktopInput, LevelButtonsHaveTheNamesTheKeysPress) {
    std::ifstream in(std::string(MECHSHIFT_SOURCE_DIR) + "/assets/scenes/GamePlay.json");
    ASSERT_TRUE(in) << "no GamePlay scene";
    nlohmann::json doc = nlohmann::json::parse(in);
    std::set<std::string> names;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (o.contains("name")) names.insert(o["name"].get<std::string>());
        if (o.contains("children"))
            for (auto& c : o["children"]) walk(c);
    };
    for (auto& o : doc["objects"]) walk(o);
    for (const std::string key : {"Q", "E", "H", "Escape", "Return"}) {
        const auto& keys = controlKeys();
        auto it = std::find_if(keys.begin(), keys.end(), [&](const ControlKey& k) { return k.key == key; });
        ASSERT_NE(it, keys.end()) << key;
        bool found = std::any_of(it->widgets.begin(), it->widgets.end(),
                                 [&](const std::string& w) { return names.count(w) > 0; });
        EXPECT_TRUE(found) << "no button in the level for " << key;
    }
}

TEST(DesktopScreenshot, PngRoundTripsTopRowFirst) {
    const int w = 3, h = 2;
    // OpenGL order: bottom row first. Bottom row red, top row blue.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(y == 0 ? 255 : 0), 0, uint8_t(y == 1 ? 255 : 0)});
    flipRows(px, w, h, 3);
    auto dir = std::filesystem::temp_directory_path() / ("ms_desktop_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string err;
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(writePng(path, px, w, h, err)) << err;
    int rw = 0, rh = 0, n = 0;
    unsigned char* back = stbi_load(path.c_str(), &rw, &rh, &n, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(back[2], 255);                // top-left is blue
    EXPECT_EQ(back[(w * 1) * 3 + 0], 255);  // bottom-left is red
    stbi_image_free(back);

    // A place that cannot be written fails with the reason and leaves nothing behind.
    const std::string bad = (dir / "no" / "such" / "dir" / "shot.png").string();
    EXPECT_FALSE(writePng(bad, px, w, h, err));
    EXPECT_NE(err.find("cannot write"), std::string::npos);
    EXPECT_FALSE(writePng(path, {}, w, h, err));  // no pixels

    // Links planted where the shot or its temporary file go are replaced, never followed.
    for (const std::string& planted : {path + ".part", path}) {
        SCOPED_TRACE(planted);
        const auto victim = dir / "victim.txt";
        std::ofstream(victim) << "keep";
        std::filesystem::remove(path);
        std::filesystem::create_symlink(victim, planted);
        ASSERT_TRUE(writePng(path, px, w, h, err)) << err;
        EXPECT_EQ(std::filesystem::file_size(victim), 4u);
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_NE(stbi_info(path.c_str(), &rw, &rh, &n), 0);
        std::filesystem::remove(planted);
        std::filesystem::remove(victim);
    }
    for (auto& e : std::filesystem::directory_iterator(dir))  // no temporary file is left behind
        EXPECT_EQ(e.path().filename(), "shot.png");

    // F12 names never overwrite an earlier shot.
    std::string first = nextScreenshotPath(dir.string(), err);
    ASSERT_FALSE(first.empty()) << err;
    ASSERT_TRUE(writePng(first, px, w, h, err));
    std::string second = nextScreenshotPath(dir.string(), err);
    EXPECT_NE(first, second);
    // Nor F9 names an earlier replay of the same second.
    const std::string replay = nextSavePath(dir.string(), ".replay.jsonl", err);
    ASSERT_FALSE(replay.empty()) << err;
    std::ofstream(replay) << "{}\n";
    EXPECT_NE(nextSavePath(dir.string(), ".replay.jsonl", err), replay);
    std::filesystem::remove_all(dir);
}

TEST(DesktopAudio, MixesVoicesAtTheirVolumes) {
    SdlAudioBackend b;  // no device: mixing only
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 100;
    clip->samples.assign(10, 0.5f);
    Voice v;
    v.id = 1;
    v.clip = clip;
    v.volume = 0.5f;
    b.start(v);
    std::vector<float> out(2 * 20);
    b.mix(out.data(), 20, 100);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 9], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.f);  // a clip that ran out is quiet, not repeated

    v.id = 2;
    v.loop = true;
    v.volume = 1;
    b.start(v);
    b.stop(1);
    b.mix(out.data(), 20, 100);
    EXPECT_FLOAT_EQ(out[2 * 15], 0.5f);  // the loop wraps
    v.paused = true;
    b.update(v);
    b.mix(out.data(), 20, 100);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    b.stop(2);
    EXPECT_EQ(b.playing(), 0u);

    // A stereo clip plays each side on its own channel.
    auto stereo = std::make_shared<AudioClip>();
    stereo->sampleRate = 100;
    stereo->channels = 2;
    stereo->samples = {0.5f, 0.f, 0.5f, 0.f};
    v.id = 3;
    v.clip = stereo;
    v.paused = v.loop = false;
    b.start(v);
    b.mix(out.data(), 20, 100);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.f);
    EXPECT_FLOAT_EQ(out[2 * 2], 0.f);  // two frames, then quiet
    b.stop(3);

    // Loud voices together are held within -1..1 rather than wrapping.
    for (int id = 10; id < 14; ++id) {
        Voice loud = v;
        loud.id = id;
        loud.paused = false;
        b.start(loud);
    }
    b.mix(out.data(), 5, 100);
    EXPECT_FLOAT_EQ(out[0], 1.f);
}

TEST(DesktopView, TopDownViewPutsTheFacingAtTheTop) {
    const Vec3 c(10, 0, 20);
    auto project = [](const Mat4& v, Vec3 p) { return Vec3(v * Vec4(p, 1)); };
    Mat4 v = topDownView(c, 0, 100);
    EXPECT_NEAR(project(v, c + Vec3(1, 0, 0)).x, 1, 1e-4);  // east is right
    EXPECT_NEAR(project(v, c + Vec3(0, 0, 1)).y, 1, 1e-4);  // north is up
    EXPECT_NEAR(project(v, c).z, -100, 1e-3);               // in front of the eye
    v = topDownView(c, 90, 100);                            // facing east: east is up
    EXPECT_NEAR(project(v, c + Vec3(1, 0, 0)).y, 1, 1e-4);
}

TEST(DesktopView, TheMinimapGoesWhereTheSceneLaysItOut) {
    Engine engine;
    addPresentationModules(engine);
    RenderSystem::of(engine).setScreenSize({1280, 720});
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    GameObject* loose = engine.createObject("Map");
    auto* plain = loose->addComponent<Minimap>();
    // No rect of its own: a square in the top right corner, on the screen.
    Viewport d = minimapViewport(plain, 1280, 720);
    EXPECT_EQ(d.width, d.height);
    EXPECT_GT(d.x, 640);
    EXPECT_GT(d.y, 360);
    EXPECT_LE(d.x + d.width, 1280);
    EXPECT_LE(d.y + d.height, 720);
    EXPECT_EQ(minimapViewport(nullptr, 1280, 720).x, d.x);

    GameObject* placed = engine.createObject("PlacedMap", canvas->transform());
    auto* rt = placed->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {20, -100};
    rt->sizeDelta = {200, 150};
    auto* map = placed->addComponent<Minimap>();
    Viewport v = minimapViewport(map, 1280, 720);
    EXPECT_EQ(v.x, 20);
    EXPECT_EQ(v.y, 720 - 100 - 150);
    EXPECT_EQ(v.width, 200);
    EXPECT_EQ(v.height, 150);
}

// A level's environment lights and colours the view while its level is on; the scene's own light
// and the camera's background do when there is none.
TEST(DesktopView, TheLevelsEnvironmentSetsSunSkyAmbientAndFog) {
    Engine engine;
    addPresentationModules(engine);
    GameObject* camObj = engine.createObject("Main Camera");
    auto* cam = camObj->addComponent<Camera>();
    cam->backgroundColor = {0.4f, 0.4f, 0.8f, 1};
    cam->farClipPlane = 150;
    GameObject* sceneSun = engine.createObject("Directional Light");
    sceneSun->transform()->setEulerAngles({50, -30, 0});
    sceneSun->addComponent<Light>()->color = {1, 1, 1, 1};
    const Vec3 sceneDir = glm::normalize(sceneSun->transform()->forward());

    SceneLook plain = sceneLook(*cam);
    EXPECT_LT(glm::distance(plain.sunDirection, sceneDir), 1e-4f);
    EXPECT_LT(glm::distance(plain.zenith, Vec3(0.3f, 0.3f, 0.6f)), 1e-4f);
    EXPECT_FLOAT_EQ(plain.fogDistance, 150);

    GameObject* level = engine.createObject("Level9");
    GameObject* moon = engine.createObject("Sun", level->transform());
    moon->transform()->setEulerAngles({55, 150, 0});
    auto* moonLight = moon->addComponent<Light>();
    moonLight->color = {0.5f, 0.6f, 0.9f, 1};
    moonLight->intensity = 0.5f;
    auto* env = level->addComponent<Environment>();
    env->sun = moonLight;
    env->skyZenith = {0.01f, 0.02f, 0.05f, 1};
    env->skyHorizon = {0.05f, 0.07f, 0.14f, 1};
    env->ambient = {0.09f, 0.1f, 0.16f, 1};
    env->fogDistance = 140;

    SceneLook night = sceneLook(*cam);
    EXPECT_LT(glm::distance(night.sunDirection, glm::normalize(moon->transform()->forward())), 1e-4f);
    EXPECT_LT(glm::distance(night.sunColor, Vec3(0.25f, 0.3f, 0.45f)), 1e-4f);
    EXPECT_LT(glm::distance(night.zenith, Vec3(0.01f, 0.02f, 0.05f)), 1e-4f);
    EXPECT_LT(glm::distance(night.horizon, Vec3(0.05f, 0.07f, 0.14f)), 1e-4f);
    // A night sky lifts the light from all round, and gives models a rim and the player's
    // surroundings more light; a lit sky keeps the environment's own ambient and neither.
    EXPECT_GT(night.ambient.z, 0.16f + 0.1f);
    EXPECT_GT(night.ambient.x, 0.09f + 0.05f);
    EXPECT_GT(night.rim.z, 0.3f);
    EXPECT_GT(night.nearFill, 0.5f);
    EXPECT_FLOAT_EQ(night.fogDistance, 140);
    env->skyZenith = {0.16f, 0.18f, 0.38f, 1};  // dusk
    const SceneLook dusk = sceneLook(*cam);
    EXPECT_LT(glm::distance(dusk.ambient, Vec3(0.09f, 0.1f, 0.16f)), 1e-4f);
    EXPECT_EQ(dusk.rim, Vec3(0));
    EXPECT_EQ(dusk.nearFill, 0.f);
    env->skyZenith = {0.01f, 0.02f, 0.05f, 1};
    // Seen from high above, the low fog lets the ground show through.
    camObj->transform()->setPosition({0, 200, 0});
    EXPECT_GE(sceneLook(*cam).fogDistance, 400);
    camObj->transform()->setPosition({0, 0, 0});

    // Its sun switched off: the scene's light, under the environment's sky.
    moon->setActive(false);
    SceneLook unlit = sceneLook(*cam);
    EXPECT_LT(glm::distance(unlit.sunDirection, sceneDir), 1e-4f);
    EXPECT_LT(glm::distance(unlit.zenith, Vec3(0.01f, 0.02f, 0.05f)), 1e-4f);
    // A sun on the horizon is lifted above it, so the ground is never lit from below.
    moon->setActive(true);
    moon->transform()->setEulerAngles({0, 90, 0});
    EXPECT_LE(sceneLook(*cam).sunDirection.y, -0.14f);

    // The level switched off: back to the scene's own look.
    level->setActive(false);
    SceneLook after = sceneLook(*cam);
    EXPECT_LT(glm::distance(after.sunDirection, sceneDir), 1e-4f);
    EXPECT_LT(glm::distance(after.zenith, plain.zenith), 1e-4f);
    EXPECT_LT(glm::distance(after.ambient, Vec3(0.16f)), 1e-4f);
}

TEST(DesktopAdverts, HouseCardsRotateInFileOrderAndABrokenOneIsLeftOut) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ms_house_ads_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "adverts");
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / "adverts" / name) << text; };
    write("A.json", R"({"title": "FIRST"})");
    write("B.json", R"({"title": "BROKEN", "picture": [{"circle": [2, 2, 2]}]})");
    write("C.json", R"({"title": "SECOND", "line": "and so on"})");
    {
        Assets assets(dir.string());
        const HouseAdverts house(assets);
        ASSERT_EQ(house.size(), 2u);
        EXPECT_EQ(house.cardFor(0).title, "FIRST");
        EXPECT_EQ(house.cardFor(1).title, "SECOND");
        EXPECT_EQ(house.cardFor(2).title, "FIRST");
    }
    fs::remove_all(dir / "adverts");
    {
        Assets assets(dir.string());
        const HouseAdverts house(assets);
        EXPECT_EQ(house.size(), 0u);
        EXPECT_EQ(house.cardFor(3).title, "MECHSHIFT") << "no card: the plain one with the game's name";
    }
    fs::remove_all(dir);
}

TEST(DesktopAdverts, CountdownInWholeSecondsLeft) {
    struct Case {
        AdOverlayKind kind;
        double closesIn, elapsed;
        int shown;
    };
    for (Case c : {Case{AdOverlayKind::Interstitial, 5, 0, 5}, Case{AdOverlayKind::Interstitial, 5, 0.2, 5},
                   Case{AdOverlayKind::Interstitial, 5, 4.9, 1}, Case{AdOverlayKind::Interstitial, 5, 5.5, 1},
                   Case{AdOverlayKind::Interstitial, -1, 1, 0}, Case{AdOverlayKind::RewardedVideo, 5, 1, 0}}) {
        AdOverlay o;
        o.kind = c.kind;
        o.closesIn = c.closesIn;
        o.elapsed = c.elapsed;
        EXPECT_EQ(countdownSeconds(o), c.shown) << c.closesIn << " " << c.elapsed;
    }
}

TEST(DesktopDebug, MedianFrameTime) {
    EXPECT_EQ(medianOf({}), 0);
    EXPECT_EQ(medianOf({3, 1, 2}), 2);
    EXPECT_EQ(medianOf({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(medianOf({0.016, 5.0, 0.017}), 0.017);  // one stall does not move it
}

}  // namespace
}  // namespace ms::app

#endif
