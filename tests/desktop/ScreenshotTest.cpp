// The game in a window, checked from its screenshots: `mechshift play ... --screenshot` under a
// virtual display (the one CI gives, xvfb-run, or SDL's offscreen driver) with Mesa's software
// renderer. Regions are checked by colour, never by an exact image.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "app/Session.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/Png.h"
#include "tests/support/WindowLibraries.h"

namespace {

namespace fs = std::filesystem;

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct PlayRun {
    int code = -1;
    std::string output;
};

PlayRun shell(const std::string& cmd, const fs::path& log) {
    PlayRun r;
    int status = std::system((cmd + " > " + quote(log.string()) + " 2>&1").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

bool haveXvfbRun() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// Exit 2 and why: no display at all, or one whose driver lacks OpenGL 3.3 core.
bool noWindow(const PlayRun& r) {
    return r.code == 2 && (r.output.find("no display") != std::string::npos ||
                           r.output.find("lacks OpenGL 3.3 core") != std::string::npos);
}

// Runs `mechshift play <args>` on whatever display there is. Exit 2 means no window could be
// opened there (no display, no OpenGL 3.3): the next kind of display is tried.
PlayRun play(const std::string& args, const fs::path& dir) {
    const std::string bin = quote(MECHSHIFT_BINARY) + " play " + args;
    // In sanitizer builds the leak checker stays on: the system libraries are kept loaded and
    // their lifetime allocations suppressed (tests/support/WindowLibraries.h).
    const std::string env = "env SDL_AUDIODRIVER=dummy ";
    const std::string preload = mstest::windowLibrariesPreload();
    PlayRun r;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        r = shell(env + preload + bin, dir / "play.log");
        if (r.code != 2) return r;
    }
    if (haveXvfbRun()) {
        r = shell(env + "xvfb-run -a -s '-screen 0 1280x720x24' env " + preload + bin, dir / "play.log");
        if (r.code != 2) return r;
    }
    return shell(env + "SDL_VIDEODRIVER=offscreen " + preload + bin, dir / "play.log");
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Shot : mstest::Png {
    // x, y from the top-left corner, as in an image viewer
    Rgb at(int x, int y) const {
        const uint8_t* p = pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    Rgb mean(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                Rgb c = at(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
            }
        return n ? Rgb{int(r / n), int(g / n), int(b / n)} : Rgb{};
    }
    int count(int x0, int y0, int x1, int y1, bool (*pred)(Rgb)) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(at(x, y));
        return n;
    }
    size_t distinctColours() const {
        std::set<int> seen;
        for (size_t i = 0; i + 2 < px.size(); i += 3 * 7) seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
        return seen.size();
    }
};

std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

bool near(Rgb a, Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

struct DesktopWindow : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ms_desktop_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Plays, and loads the screenshot; skips when no display of any kind gives a GL context.
    bool shoot(const std::string& args, Shot& shot, PlayRun& run) {
        const fs::path png = dir / "shot.png";
        run =
            play(args + " --data-dir " + quote((dir / "data").string()) + " --screenshot " + quote(png.string()), dir);
        if (noWindow(run)) return false;
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_TRUE(shot.load(png)) << "no screenshot at " << png << "\n" << run.output;
        return true;
    }
};

// A small scene of our own with a known layout: ground, a robot and a HUD.
TEST_F(DesktopWindow, DrawsTheSceneAndTheWidgetsWhereTheyBelong) {
    Shot s;
    PlayRun run;
    const std::string assets = std::string(MECHSHIFT_SOURCE_DIR) + "/tests/desktop/assets";
    if (!shoot("--assets " + quote(assets) + " --seconds 1", s, run))
        GTEST_SKIP() << "no display and no offscreen OpenGL here: " << run.output;
    ASSERT_EQ(s.width, 1280);
    ASSERT_EQ(s.height, 720);
    EXPECT_GT(s.distinctColours(), 50u);

    // Sky above the horizon in the camera's background blue, paling towards the horizon; green
    // ground below.
    const Rgb high = s.mean(400, 2, 500, 12), low = s.mean(600, 100, 680, 115);
    EXPECT_GT(high.b, high.r + 40) << high;
    EXPECT_GT(low.b, low.r + 10) << low;
    EXPECT_GT(low.r + low.g + low.b, high.r + high.g + high.b + 30) << high << " " << low;
    Rgb ground = s.mean(700, 470, 900, 540);
    EXPECT_GT(ground.g, ground.r + 40) << ground;
    EXPECT_GT(ground.g, ground.b + 40) << ground;
    // The robot, an orange capsule, stands in the middle of the view.
    Rgb robot = s.mean(630, 340, 650, 380);
    EXPECT_GT(robot.r, 150) << robot;
    EXPECT_GT(robot.r, robot.g + 50) << robot;
    EXPECT_GT(robot.g, robot.b + 20) << robot;

    // Magenta sparks rise on the left as billboards.
    EXPECT_GT(s.count(200, 100, 560, 450, [](Rgb c) { return c.r > 150 && c.b > 150 && c.g < 100; }), 50);
    EXPECT_EQ(s.count(720, 100, 1080, 450, [](Rgb c) { return c.r > 150 && c.b > 150 && c.g < 100; }), 0);

    // A radial fill of a quarter, clockwise from the bottom: the lower left quarter only.
    auto cyan = [](Rgb c) { return c.g > 200 && c.b > 200 && c.r < 60; };
    EXPECT_TRUE(cyan(s.mean(30, 160, 40, 170))) << s.mean(30, 160, 40, 170);
    for (auto [x, y] : {std::pair{100, 95}, {30, 95}, {100, 165}})
        EXPECT_FALSE(cyan(s.mean(x, y, x + 10, y + 10))) << x << "," << y << " " << s.mean(x, y, x + 10, y + 10);

    // A sprite's picture, the right way up: red and green above, blue and white below.
    EXPECT_TRUE(near(s.mean(24, 314, 30, 320), {255, 0, 0}, 40)) << s.mean(24, 314, 30, 320);
    EXPECT_TRUE(near(s.mean(110, 314, 116, 320), {0, 255, 0}, 40)) << s.mean(110, 314, 116, 320);
    EXPECT_TRUE(near(s.mean(24, 400, 30, 406), {0, 0, 255}, 40)) << s.mean(24, 400, 30, 406);
    EXPECT_TRUE(near(s.mean(110, 400, 116, 406), {255, 255, 255}, 40)) << s.mean(110, 400, 116, 406);

    // The slider at the bottom left, filled to its value of one half.
    Rgb filled = s.mean(40, 682, 140, 688), empty = s.mean(200, 682, 300, 688);
    EXPECT_GT(filled.b, 200) << filled;
    EXPECT_GT(filled.b, filled.r + 80) << filled;
    EXPECT_LT(empty.b, 150) << empty;

    // Health bar at the top left, three quarters full from the left.
    EXPECT_TRUE(near(s.mean(30, 25, 230, 45), {230, 26, 26}, 10)) << s.mean(30, 25, 230, 45);
    EXPECT_TRUE(near(s.mean(260, 25, 310, 45), {26, 26, 26}, 10)) << s.mean(260, 25, 310, 45);
    // The timer's text in white at the top centre, on the sky.
    EXPECT_GT(s.count(520, 10, 760, 70, [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }), 300);
    EXPECT_EQ(s.count(100, 80, 300, 140, [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }), 0);
    // The fire button in yellow round its icon; the locked stomp button beside it shows through, half clear.
    EXPECT_TRUE(near(s.mean(1142, 582, 1154, 594), {255, 217, 26}, 10)) << s.mean(1142, 582, 1154, 594);
    Rgb locked = s.mean(980, 580, 1060, 660);
    EXPECT_FALSE(near(locked, {255, 217, 26}, 30)) << locked;
    EXPECT_GT(locked.r, ground.r + 30) << locked;
}

TEST_F(DesktopWindow, WithoutADisplayItSaysHowToRunHeadless) {
    PlayRun r =
        shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + quote(MECHSHIFT_BINARY) +
                  " play --data-dir " + quote((dir / "data").string()) + " --seconds 1",
              dir / "nodisplay.log");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("mechshift run --headless"), std::string::npos) << r.output;
}

TEST_F(DesktopWindow, ADriverWithoutOpenGl33SaysSoAndNotThatThereIsNoDisplay) {
    if (!haveXvfbRun()) GTEST_SKIP() << "no virtual display to try";
    // Mesa's drivers then offer OpenGL 3.0 only
    PlayRun r =
        shell("env SDL_AUDIODRIVER=dummy MESA_GL_VERSION_OVERRIDE=3.0 xvfb-run -a -s '-screen 0 640x480x24' " +
                  quote(MECHSHIFT_BINARY) + " play --data-dir " + quote((dir / "data").string()) + " --seconds 0.1",
              dir / "oldgl.log");
    if (r.code == 0) GTEST_SKIP() << "this driver ignores the version override: " << r.output;
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("lacks OpenGL 3.3 core"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("no display"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("xvfb-run"), std::string::npos) << "a virtual display would not help: " << r.output;
}

TEST_F(DesktopWindow, AScreenshotThatCannotBeWrittenFailsTheRun) {
    Shot s;
    const fs::path png = dir / "missing" / "shot.png";
    PlayRun r = play("--assets " + quote(std::string(MECHSHIFT_SOURCE_DIR) + "/tests/desktop/assets") + " --data-dir " +
                         quote((dir / "data").string()) + " --seconds 0.1 --screenshot " + quote(png.string()),
                     dir);
    if (noWindow(r)) GTEST_SKIP() << r.output;
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(png));
}

// What level 1 should show after three seconds of the autopilot (before the first enemy robot has
// found it and shot, which tints the screen for a moment), worked out by playing the same
// run in this process: where the engine lays out the HUD, what colour the widget on top is, and
// where the robot stands on screen.
struct Expected {
    struct Spot {
        std::string what;
        int x = 0, y = 0;  // top-left origin
        Rgb colour;
        Rgb alternative;  // how it looked half a second earlier
        int tolerance = 12;
    };
    std::vector<Spot> spots;
    struct Label {
        std::string what;
        int x0, y0, x1, y1;  // top-left origin
        Rgb colour;
    };
    std::vector<Label> texts;
    Rgb background;
    bool haveRobot = false;
    int robotX = 0, robotY = 0;
    Rgb robotColour;
};

Rgb toRgb(ms::Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return {b(c.r), b(c.g), b(c.b)};
}

Expected snapshot(ms::Engine& e) {
    using namespace ms;
    Expected ex;
    const Vec2 screen(1280, 720);
    Camera* cam = RenderSystem::of(e).activeCamera();
    if (cam) ex.background = toRgb(cam->backgroundColor);
    UISystem& ui = UISystem::of(e);
    // The HUD: each opaque image at its centre unless another widget is drawn over that point.
    const auto items = ui.drawList();
    for (size_t i = 0; i < items.size(); ++i) {
        const UIDrawItem& it = items[i];
        Vec2 c = it.rect.center();
        // a bar filled from one side is looked at in the middle of its filled part
        if (it.image && it.image->type == ImageType::Filled) {
            const float f = it.image->fillAmount();
            if (f < 0.1f) continue;
            if (it.image->fillMethod == FillMethod::Horizontal)
                c.x = it.image->fillOrigin == 1 ? it.rect.x + it.rect.width * (1 - f / 2)
                                                : it.rect.x + it.rect.width * f / 2;
            else if (it.image->fillMethod == FillMethod::Vertical)
                c.y = it.image->fillOrigin == 1 ? it.rect.y + it.rect.height * (1 - f / 2)
                                                : it.rect.y + it.rect.height * f / 2;
            else continue;
        }
        // a button's icon and key hint take its middle and lower right: its colour shows at its left
        if (it.image && it.image->gameObject()->getComponent<Button>()) c.x = it.rect.x + it.rect.width * 0.12f;
        if (c.x < 4 || c.y < 4 || c.x > screen.x - 4 || c.y > screen.y - 4) continue;
        // Later widgets over this point: an opaque one or a text hides it, a see-through one
        // (a tint over the whole screen) blends over it.
        bool covered = false;
        std::vector<Color> tints;
        for (size_t j = i + 1; j < items.size() && !covered; ++j) {
            const UIDrawItem& over = items[j];
            if (!over.rect.contains(c)) continue;
            if (over.kind == UIDrawItem::TextItem) covered = over.text && !over.text->text.empty();
            else if (over.color.a >= 1 ||
                     (over.image && (over.image->type == ImageType::Filled ||
                                     (over.image->sprite && !over.image->sprite->texture.empty()))))
                covered = over.color.a > 0;
            else if (over.color.a > 0) tints.push_back(over.color);
        }
        if (covered) continue;
        if (it.kind == UIDrawItem::TextItem && it.text && !it.text->text.empty() && it.text->color.a >= 1 &&
            tints.empty()) {
            // glyphs may spill out of a small rect, so look a little around it
            const float top = screen.y - it.rect.y - it.rect.height;
            ex.texts.push_back({it.text->gameObject()->name(), std::max(0, int(it.rect.x) - 10),
                                std::max(0, int(top) - 10), std::min(1280, int(it.rect.x + it.rect.width) + 10),
                                std::min(720, int(top + it.rect.height) + 10), toRgb(it.text->color)});
            continue;
        }
        if (it.kind != UIDrawItem::ImageItem || !it.image || it.color.a < 1) continue;
        if (it.image->sprite && !it.image->sprite->texture.empty()) continue;  // a picture, not one colour
        Color col = it.color;
        for (const Color& t : tints)
            col = {col.r * (1 - t.a) + t.r * t.a, col.g * (1 - t.a) + t.g * t.a, col.b * (1 - t.a) + t.b * t.a, 1};
        if (auto* b = it.image->gameObject()->getComponent<Button>(); b && (!b->interactable || b->isPressed()))
            continue;
        ex.spots.push_back({it.image->gameObject()->name(), int(c.x), int(screen.y - c.y), toRgb(col)});
    }
    // The robot: the player's form, where the camera sees it.
    if (GameObject* player = e.find("ArmaturePilot_Robot Instance"); player && cam) {
        for (MeshRenderer* r : MeshRenderer::all()) {
            if (!r->isActiveAndEnabled() ||
                !(r->gameObject() == player || r->transform()->isChildOf(player->transform())))
                continue;
            Vec3 p = cam->worldToScreenPoint(r->transform()->position(), screen);
            if (p.z <= 0 || p.x < 3 || p.y < 3 || p.x >= screen.x - 3 || p.y >= screen.y - 3) continue;
            // a part behind a widget is not to be seen
            bool behindHud = false;
            for (const UIDrawItem& it : items)
                behindHud = behindHud ||
                            (it.rect.contains(Vec2(p.x, p.y)) && (it.kind == UIDrawItem::TextItem || it.color.a > 0));
            if (behindHud) continue;
            ex.haveRobot = true;
            ex.robotX = int(p.x);
            ex.robotY = int(screen.y - p.y);
            ex.robotColour = toRgb(r->color());
            break;
        }
    }
    return ex;
}

// The window's run keeps real time, so its last frame falls a little before or after three
// seconds: only what looks the same half a second earlier is expected of it.
Expected expectedLevelOne(const fs::path& dataDir) {
    using namespace ms;
    app::SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
    o.dataDir = dataDir.string();
    o.level = 1;
    o.autopilot = true;
    app::Session session(o);
    std::vector<std::string> errors;
    if (!session.start(errors)) {
        ADD_FAILURE() << "level 1 does not start: " << (errors.empty() ? "" : errors.front());
        return {};
    }
    Engine& e = session.engine();
    RenderSystem::of(e).setScreenSize({1280, 720});
    for (int i = 0; i < 150 && !session.finished(); ++i) session.frame(1.0 / 60);
    const Expected early = snapshot(e);
    for (int i = 0; i < 30 && !session.finished(); ++i) session.frame(1.0 / 60);
    Expected ex = snapshot(e);
    // A widget that stays put may still change colour (a blinking warning over everything):
    // either look will do.
    std::erase_if(ex.spots, [&](Expected::Spot& s) {
        auto t = std::find_if(early.spots.begin(), early.spots.end(),
                              [&](const Expected::Spot& t) { return t.what == s.what && t.x == s.x && t.y == s.y; });
        if (t == early.spots.end()) return true;
        s.alternative = t->colour;
        return false;
    });
    std::erase_if(ex.texts, [&](const Expected::Label& s) {
        return std::none_of(early.texts.begin(), early.texts.end(), [&](const Expected::Label& t) {
            return t.what == s.what && t.x0 == s.x0 && t.y0 == s.y0 && t.x1 == s.x1 && t.y1 == s.y1 &&
                   near(t.colour, s.colour, 0);
        });
    });
    if (!early.haveRobot || std::abs(early.robotX - ex.robotX) > 8 || std::abs(early.robotY - ex.robotY) > 8)
        ex.haveRobot = false;
    return ex;
}

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The dusk city: the minimap shows models the main view leaves out. Drawing their footprints must
// not upload anything under the map's draws (that once left the map drawing with no vertex
// array, and the OpenGL error stopped the screenshot).
TEST_F(DesktopWindow, TheMinimapDrawsModelsTheViewLeavesOut) {
    Shot s;
    PlayRun run;
    if (!shoot("--level 6 --autopilot --seconds 5", s, run))
        GTEST_SKIP() << "no display and no offscreen OpenGL here: " << run.output;
    EXPECT_EQ(run.output.find("OpenGL error"), std::string::npos) << run.output;
    EXPECT_GT(s.distinctColours(), 20u) << "a blank screenshot";
}

TEST_F(DesktopWindow, LevelOneWithTheAutopilotShowsTheLevelTheRobotAndTheHud) {
    Shot s;
    PlayRun run;
    if (!shoot("--level 1 --autopilot --seconds 3", s, run))
        GTEST_SKIP() << "no display and no offscreen OpenGL here: " << run.output;
    ASSERT_EQ(s.width, 1280);
    ASSERT_EQ(s.height, 720);
    EXPECT_GT(s.distinctColours(), 20u) << "a blank screenshot";

    fs::create_directories(dir / "data2");
    Expected ex = expectedLevelOne(dir / "data2");
    // The 3D view: the camera's background is on screen, and so is something in front of it
    // (the ground, the level) in the lower half.
    const Rgb bg = ex.background;
    int lowerNotBackground = 0;
    for (int y = 400; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8) lowerNotBackground += distance(s.at(x, y), bg) > 24;
    EXPECT_GT(lowerNotBackground, 100) << "nothing but the background in the lower half";

    ASSERT_FALSE(ex.spots.empty() && ex.texts.empty()) << "no HUD widget on screen";
    for (const auto& spot : ex.spots) {
        Rgb got = s.mean(std::max(0, spot.x - 2), std::max(0, spot.y - 2), std::min(1280, spot.x + 3),
                         std::min(720, spot.y + 3));
        EXPECT_TRUE(near(got, spot.colour, spot.tolerance) || near(got, spot.alternative, spot.tolerance))
            << spot.what << " at " << spot.x << "," << spot.y << ": " << got << " instead of " << spot.colour << " or "
            << spot.alternative;
    }
    for (const auto& t : ex.texts) {
        int hits = 0;
        for (int y = t.y0; y < t.y1; ++y)
            for (int x = t.x0; x < t.x1; ++x) hits += distance(s.at(x, y), t.colour) < 40;
        EXPECT_GT(hits, 15) << "no text in the colour of " << t.what << " " << t.colour;
    }
    std::printf("level 1: %zu HUD images, %zu texts checked; robot %s\n", ex.spots.size(), ex.texts.size(),
                ex.haveRobot ? "on screen" : "not in view");
    if (ex.haveRobot) {
        Rgb got = s.mean(ex.robotX - 2, ex.robotY - 2, ex.robotX + 3, ex.robotY + 3);
        EXPECT_GT(distance(got, bg), 30) << "the robot at " << ex.robotX << "," << ex.robotY << " is not drawn";
        EXPECT_LT(distance(got, ex.robotColour), 200) << "the robot is " << got << ", its material " << ex.robotColour;
    }
}

// Where level 1's first second puts things on screen, from the same level run in-process: the
// robot stands still at its start, so the window's run shows it in the same place.
struct Look {
    bool ok = false;
    ms::Vec2 robot, enemy, shadow, lit;  // pixels, origin top left
    std::string enemyName;
};

Look lookOf(const fs::path& dataDir, const std::string& scene, int frames) {
    using namespace ms;
    Look look;
    app::SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
    o.dataDir = dataDir.string();
    if (scene.empty()) o.level = 1;
    else o.scene = scene;
    app::Session session(o);
    std::vector<std::string> errors;
    if (!session.start(errors)) return look;
    Engine& e = session.engine();
    const Vec2 screen(1280, 720);
    RenderSystem::of(e).setScreenSize(screen);
    for (int i = 0; i < frames; ++i) session.frame(1.0 / 60);
    Camera* cam = RenderSystem::of(e).activeCamera();
    if (!cam) return look;
    auto toPixels = [&](const Vec3& w, Vec2& out) {
        const Vec3 p = cam->worldToScreenPoint(w, screen);
        out = Vec2(p.x, screen.y - p.y);
        return p.z > 0 && out.x > 20 && out.y > 20 && out.x < screen.x - 20 && out.y < screen.y - 20;
    };
    if (GameObject* robot = e.find("ArmaturePilot_Robot Instance")) {
        const Vec3 feet = robot->transform()->position();
        // The legs: the chest may be behind the level's opening panel.
        if (!toPixels(feet + Vec3(0, 0.6f, 0), look.robot)) return look;
        // The shadow of the robot's shoulders on flat ground, and a patch of ground to the side, lit.
        Vec3 sun(0.3f, -1, 0.5f);
        for (Light* l : Light::all())
            if (l->isActiveAndEnabled() && l->type == LightType::Directional) sun = l->transform()->forward();
        sun = glm::normalize(sun);
        const Vec3 along = Vec3(sun.x, 0, sun.z) * (1.8f / std::max(0.15f, -sun.y));
        if (!toPixels(feet + along, look.shadow) ||
            !toPixels(feet - along * 1.5f + Vec3(along.z, 0, -along.x) * 1.5f, look.lit))
            return look;
    }
    // The enemy nearest the middle of the view.
    float best = 1e9f;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled() || !r->model) continue;
        Transform* t = r->transform();
        while (t && t->gameObject()->tag() != "Enemy") t = t->parent();
        if (!t) continue;
        Vec2 at;
        if (!toPixels(t->position() + Vec3(0, 1.2f, 0), at)) continue;
        const float d = glm::length(at - screen * 0.5f);
        if (d < best) {
            best = d;
            look.enemy = at;
            look.enemyName = t->gameObject()->name();
        }
    }
    look.ok = true;
    return look;
}

// Level 1 at its start, at the default quality and below "Medium", where the sun casts no shadows.
TEST_F(DesktopWindow, LevelOneDrawsTheRobotItsShadowAndTheSky) {
    fs::create_directories(dir / "data2");
    const Look look = lookOf(dir / "data2", "", 60);
    ASSERT_TRUE(look.ok) << "level 1 does not show its robot at the start";
    for (const bool lowQuality : {false, true}) {
        SCOPED_TRACE(lowQuality ? "quality 1" : "default quality");
        Shot s;
        PlayRun run;
        if (!shoot(lowQuality ? "--level 1 --seconds 1 --quality 1" : "--level 1 --seconds 1", s, run))
            GTEST_SKIP() << "no display and no offscreen OpenGL here: " << run.output;
        auto at = [&](ms::Vec2 p) { return s.mean(int(p.x) - 2, int(p.y) - 2, int(p.x) + 3, int(p.y) + 3); };
        const Rgb ground = at(look.lit), shadow = at(look.shadow), robot = at(look.robot);
        SCOPED_TRACE(::testing::Message() << "ground " << ground << " at " << look.lit.x << "," << look.lit.y
                                          << " shadow " << shadow << " at " << look.shadow.x << "," << look.shadow.y
                                          << " robot " << robot << " at " << look.robot.x << "," << look.robot.y);
        // The sky: blue over the level.
        const Rgb sky = s.mean(400, 130, 520, 140);
        EXPECT_GT(sky.b, sky.r + 20) << sky;
        if (lowQuality) {
            EXPECT_LT(distance(shadow, ground), 40) << "a shadow is drawn below Medium";
            continue;
        }
        // The robot's grey paint, not the sand around it.
        EXPECT_GT(distance(robot, ground), 60);
        EXPECT_LT(std::abs(robot.r - robot.b), 40) << "the robot is grey";
        // The robot's shadow on the sand: the same sand, darker.
        EXPECT_LT(shadow.r + shadow.g + shadow.b + 60, ground.r + ground.g + ground.b);
        EXPECT_GE(shadow.r, shadow.b) << "a shadow on sand keeps its hue";
    }
}

// Level 10 is played at night: a dark blue sky over dark streets, the lamps' heads still glowing;
// the street round the player is dim but readable, not black.
TEST_F(DesktopWindow, TheNightLevelIsDarkUnderANightSky) {
    Shot s;
    PlayRun run;
    if (!shoot("--level 10 --seconds 1", s, run))
        GTEST_SKIP() << "no display and no offscreen OpenGL here: " << run.output;
    const Rgb sky = s.mean(400, 130, 880, 160), street = s.mean(250, 430, 880, 700);
    EXPECT_LT(sky.r + sky.g + sky.b, 120) << sky;
    EXPECT_GE(sky.b, sky.r + 10) << sky;
    EXPECT_LT(street.r + street.g + street.b, 200) << street;
    EXPECT_GT(street.r + street.g + street.b, 100) << street << ": the street is too dark to read";
    EXPECT_GT(s.count(0, 120, 1280, 300, [](Rgb c) { return c.r > 200 && c.g > 180 && c.b < 190; }), 20)
        << "no lamp glows";
}

// The first stage of level 1 waits for the player; the enemy arena puts every kind in view at once.
TEST_F(DesktopWindow, EnemiesAreDrawnWithTheirModels) {
    Shot s;
    PlayRun run;
    if (!shoot("--scene EnemyArena --seconds 1", s, run))
        GTEST_SKIP() << "no display and no offscreen OpenGL here: " << run.output;
    fs::create_directories(dir / "data2");
    const Look look = lookOf(dir / "data2", "EnemyArena", 60);
    ASSERT_FALSE(look.enemyName.empty()) << "no enemy in view";
    // Enemies walk: look in a box around where it was, for its body against the sand beside it.
    const int x = int(look.enemy.x), y = int(look.enemy.y);
    const Rgb sand = s.mean(x + 90, y + 50, x + 96, y + 56);
    int body = 0;
    for (int j = std::max(0, y - 30); j < std::min(720, y + 30); ++j)
        for (int i = std::max(0, x - 30); i < std::min(1280, x + 30); ++i) body += distance(s.at(i, j), sand) > 90;
    EXPECT_GT(body, 300) << look.enemyName << " at " << x << "," << y << " against " << sand;
}

}  // namespace

#endif
