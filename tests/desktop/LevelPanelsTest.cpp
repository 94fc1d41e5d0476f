// The level's HUD and panels in a window at a desktop and a phone size, checked from screenshots:
// each panel's buttons drawn apart and reachable by a press at their centre, every text at least
// 4.5:1 against the pixels round its letters, and Escape resuming from pause, also through the
// house advert that pausing puts up.
// Set MECHSHIFT_KEEP_SHOTS to a folder to keep the pictures.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Session.h"
#include "app/desktop/Desktop.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/UiPainter.h"
#include "engine/input/VirtualInput.h"
#include "engine/services/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/level/UIManager.h"
#include "tests/support/Png.h"
#include "tests/support/WindowLibraries.h"
#include "tests/support/WindowSession.h"

namespace ms::app {
namespace {

namespace fs = std::filesystem;

using mstest::kNoWindow;

struct Picture : mstest::Png {
    // y up, as the UI counts
    Color at(int x, int y) const {
        const uint8_t* c = pixel(x, height - 1 - y);
        return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1};
    }
};

float diff(const Color& a, const Color& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The contrast of a text with what surrounds its letters: the median over the pixels next to
// its glyphs that are not themselves the text's colour or a blend into it; 0 when no letter is
// drawn at all.
float textContrast(const Picture& pic, const Rect& r, const Color& colour) {
    const int x0 = std::max(1, int(r.x) - 4), x1 = std::min(pic.width - 2, int(r.x + r.width) + 4);
    const int y0 = std::max(1, int(r.y) - 4), y1 = std::min(pic.height - 2, int(r.y + r.height) + 4);
    std::vector<float> around;
    int glyph = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (diff(pic.at(x, y), colour) > 0.12f) continue;
            ++glyph;
            for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= pic.width || ny >= pic.height) continue;
                const Color n = pic.at(nx, ny);
                if (diff(n, colour) > 0.75f) around.push_back(contrastRatio(colour, n));
            }
        }
    if (glyph < 4 || around.empty()) return 0;
    std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
    return around[around.size() / 2];
}

struct Panel {
    const char* name;
    const char* path;                  // the panel shown, or "" for the HUD on its own
    std::vector<const char*> buttons;  // under the panel
    bool escapeResumes = false;
    bool advert = false;  // interstitials ready at once: pausing puts the house advert up
};

void openPanel(Engine& e, const Panel& p, int frame) {
    std::string error;
    if (frame == 3 && std::string(p.name) != "objective") {
        EXPECT_TRUE(UISystem::of(e).click("DialogCanvas/LevelInfoPanel/StartButton", error)) << error;
    }
    if (frame != 6 || !*p.path) return;
    if (std::string(p.path) == "DialogCanvas/PauseDialog")
        EXPECT_TRUE(UISystem::of(e).click("HudCanvas/GeneralUI/PauseButton", error)) << error;
    else if (std::string(p.name) != "objective") {
        // the loading dialog as a load is 60 % through (a handle the engine is not loading)
        if (std::string(p.name) == "loading" && UIManager::instance) {
            UIManager::instance->asyncOperation = std::make_shared<AsyncOperation>();
            UIManager::instance->asyncOperation->progress = 0.6f;
        }
        if (GameObject* go = e.activeScene()->findPath(p.path)) go->setActive(true);
    }
}

// Runs one panel in the window and checks it; in the child process.
int showPanel(const Panel& panel, int w, int h, const fs::path& dir) {
    SessionOptions o = mstest::offscreenWindowSession(dir / "data");
    o.level = 1;
    if (panel.advert) {
        Script preset;
        ScriptAds ads;
        ads.initDelay = 0;
        ads.interstitial = static_cast<int>(AdReadiness::Always);
        preset.ads = ads;
        o.script = preset;
    }
    Session session(o);
    const fs::path png =
        dir / (std::string("level-") + panel.name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");

    struct Seen {
        std::string name;
        Rect rect;
        Color colour;
        bool reachable;
    };
    std::vector<Seen> buttons;
    struct Label {
        std::string name;
        Rect rect;
        Color colour;
    };
    std::vector<Label> labels;
    bool pausedShown = false, resumed = false, advertShown = false;
    int advertSequence = -1;
    std::vector<std::pair<std::string, Rect>> controls;  // the HUD's on-screen controls, but their lock covers
    Rect barRect;                                        // the loading dialog's bar, and its fill's colour
    Color barFill;
    DesktopOptions d;
    d.width = w;
    d.height = h;
    d.screenshotPath = png.string();
    d.seconds = 30;
    d.beforeFrame = [&](int f) {
        Engine& e = session.engine();
        openPanel(e, panel, f);
        UISystem& ui = UISystem::of(e);
        const Vec2 screen = ui.screenSize();
        auto* ads = e.module<LocalAdService>();
        if (panel.advert && f == 12) {
            advertShown = ads && ads->overlayActive();
            if (advertShown) advertSequence = ads->overlay().sequence;
        }
        if (panel.escapeResumes && f == 12) {
            GameObject* dialog = e.activeScene()->findPath(panel.path);
            pausedShown = dialog && dialog->activeInHierarchy();
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            SDL_PushEvent(&k);
            k.type = SDL_KEYUP;
            SDL_PushEvent(&k);
        }
        if (panel.escapeResumes && f == 16) {
            GameObject* dialog = e.activeScene()->findPath(panel.path);
            resumed = dialog && !dialog->activeInHierarchy() && e.timeScale() > 0 && !(ads && ads->overlayActive());
        }
        if (f != (panel.escapeResumes ? 17 : 12)) return;
        if (GameObject* fill = e.activeScene()->findPath("DialogCanvas/LoadingDialog/Bar/Fill")) {
            barRect = fill->getComponent<RectTransform>()->screenRect(screen);
            barFill = fill->getComponent<Image>()->color;
        }
        if (!*panel.path) {
            for (const UIDrawItem& it : ui.drawList()) {
                if (it.kind != UIDrawItem::ImageItem || !it.image || !it.image->gameObject()->getComponent<Button>())
                    continue;
                const std::string name = it.image->gameObject()->name();
                const auto endsWith = [&](const std::string& tail) {
                    return name.size() >= tail.size() &&
                           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
                };
                if (!endsWith("Cover") && !endsWith("Lock")) controls.emplace_back(name, it.rect);
            }
        }
        if (!panel.escapeResumes && !panel.advert) {
            for (const char* b : panel.buttons) {
                const std::string path = std::string(panel.path) + "/" + b;
                GameObject* go = e.activeScene()->findPath(path);
                if (!go || !go->activeInHierarchy()) {
                    ADD_FAILURE() << path << " is not on screen";
                    continue;
                }
                const Rect r = go->getComponent<RectTransform>()->screenRect(screen);
                Image* hit = ui.raycast(r.center());
                const Image* img = go->getComponent<Image>();
                buttons.push_back({b, r, img ? img->color : Color{}, hit && hit->gameObject() == go});
            }
            // every text of the panel (or of the HUD) that is on screen
            GameObject* root = e.activeScene()->findPath(*panel.path ? panel.path : "HudCanvas");
            for (const UIDrawItem& it : ui.drawList()) {
                if (it.kind != UIDrawItem::TextItem || !it.text || it.text->text.empty()) continue;
                if (!it.text->transform()->isChildOf(root->transform()) && it.text->gameObject() != root) continue;
                labels.push_back(
                    {it.text->gameObject()->name() + " \"" + it.text->text + "\"", it.rect, it.text->color});
            }
        }
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    };
    const int rc = runDesktop(session, d);
    if (rc == 2) return kNoWindow;
    EXPECT_EQ(rc, 0);
    if (panel.advert) { EXPECT_TRUE(advertShown) << "pausing put no advert up"; }
    if (panel.escapeResumes) {
        EXPECT_TRUE(pausedShown) << "the pause screen did not open";
        EXPECT_TRUE(resumed) << "Escape did not resume from pause" << (panel.advert ? " through the advert" : "");
        return 0;
    }
    Picture pic;
    if (!pic.load(png)) {
        ADD_FAILURE() << png;
        return 0;
    }
    if (const char* keep = std::getenv("MECHSHIFT_KEEP_SHOTS"); keep && *keep)
        fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
    if (panel.advert) {
        // The card covers the game in its own colour, and its texts read on it.
        Assets assets(o.assetsDir);
        const HouseAdverts house(assets);
        const HouseAdvert& card = house.cardFor(advertSequence);
        EXPECT_LT(diff(pic.at(2, h - 3), card.background), 0.1f) << "the card's colour is not where the game was";
        const float title = textContrast(pic, Rect{0, 0, float(w), float(h)}, Color{1, 1, 1, 1});
        EXPECT_GE(title, 4.5f) << "the card's title";
        return 0;
    }
    EXPECT_EQ(buttons.size(), panel.buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Seen& b = buttons[i];
        EXPECT_TRUE(b.reachable) << b.name << ": a press at its centre reaches something else";
        EXPECT_GE(b.rect.x, 0) << b.name;
        EXPECT_GE(b.rect.y, 0) << b.name;
        EXPECT_LE(b.rect.x + b.rect.width, w) << b.name;
        EXPECT_LE(b.rect.y + b.rect.height, h) << b.name;
        EXPECT_GT(b.rect.width, 40) << b.name;
        // drawn in its own colour, left of its label
        const Color seen = pic.at(int(b.rect.x + b.rect.width * 0.08f), int(b.rect.y + b.rect.height * 0.5f));
        EXPECT_LT(diff(seen, b.colour), 0.25f) << b.name << " is not drawn where it is";
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const Rect& a = b.rect;
            const Rect& c = buttons[j].rect;
            const bool overlap =
                a.x < c.x + c.width && c.x < a.x + a.width && a.y < c.y + c.height && c.y < a.y + a.height;
            EXPECT_FALSE(overlap) << b.name << " and " << buttons[j].name << " overlap";
        }
    }
    if (!*panel.path) { EXPECT_GE(controls.size(), 8u) << "the HUD's controls are not on screen"; }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect& a = controls[i].second;
            const Rect& c = controls[j].second;
            const bool overlap =
                a.x < c.x + c.width && c.x < a.x + a.width && a.y < c.y + c.height && c.y < a.y + a.height;
            EXPECT_FALSE(overlap) << controls[i].first << " and " << controls[j].first << " overlap";
        }
    if (std::string(panel.name) == "loading") {
        // the bar filled to 60 %: its fill at a third of the way, its track at nine tenths
        const Rect r = barRect;
        const Color fill = pic.at(int(r.x + r.width * 0.3f), int(r.y + r.height / 2));
        const Color track = pic.at(int(r.x + r.width * 0.9f), int(r.y + r.height / 2));
        EXPECT_LT(diff(fill, barFill), 0.15f) << "the loading bar is not filled where the load is";
        EXPECT_GT(diff(track, barFill), 0.5f) << "the loading bar is filled past the load";
    }
    EXPECT_FALSE(labels.empty()) << "no text on " << panel.name;
    for (const Label& l : labels) {
        const float ratio = textContrast(pic, l.rect, l.colour);
        EXPECT_GE(ratio, 4.5f) << l.name << " on " << panel.name;
    }
    return 0;
}

using PanelAndSize = std::tuple<Panel, std::pair<int, int>>;

std::string panelName(const ::testing::TestParamInfo<PanelAndSize>& info) {
    const auto& size = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.first) + "x" +
           std::to_string(size.second);
}

class LevelPanels : public ::testing::TestWithParam<PanelAndSize> {};

TEST_P(LevelPanels, ShowInAWindow) {
    const auto& [panel, size] = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("ms_panels_" + std::to_string(::getpid()) + "_" + panel.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    mstest::expectWindowChildPasses([&] { return showPanel(panel, size.first, size.second, dir); });
    fs::remove_all(dir);
}

// Every panel as the player sees it, at the sizes of a desktop (1280x720, 1920x1080), a wide phone
// on its side (2400x1080) and a phone upright (1080x2400); what a key does is tried at two.
const auto kShownPanels = ::testing::Values(
    Panel{"hud", "", {}}, Panel{"objective", "DialogCanvas/LevelInfoPanel", {"StartButton"}},
    Panel{"pause", "DialogCanvas/PauseDialog", {"ResumeButton", "RestartButton", "SettingsButton", "MenuButton"}},
    Panel{"win", "DialogCanvas/WinDialog", {"NextButton", "RestartButton", "MenuButton"}},
    Panel{"loss", "DialogCanvas/LoseDialog", {"RestartButton", "MenuButton"}},
    Panel{"gift", "DialogCanvas/GiftTimeOverDialog", {"NextButton", "MenuButton"}},
    Panel{"loading", "DialogCanvas/LoadingDialog", {}}, Panel{"advert", "DialogCanvas/PauseDialog", {}, false, true});

INSTANTIATE_TEST_SUITE_P(Panels, LevelPanels,
                         ::testing::Combine(kShownPanels,
                                            ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080},
                                                              std::pair{2400, 1080}, std::pair{1080, 2400})),
                         panelName);

INSTANTIATE_TEST_SUITE_P(
    Keys, LevelPanels,
    ::testing::Combine(::testing::Values(Panel{"escape", "DialogCanvas/PauseDialog", {}, true},
                                         Panel{"advertescape", "DialogCanvas/PauseDialog", {}, true, true}),
                       ::testing::Values(std::pair{1280, 720}, std::pair{1080, 2400})),
    panelName);

void finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 5;
    e.tfinger.x = x / 1280.f;
    e.tfinger.y = y / 720.f;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}

// On a landscape window the stick shows once a finger is used; pulled to the right, its knob is
// drawn under the thumb and its round base stays where the stick rests.
int dragStick(const fs::path& dir) {
    SessionOptions o = mstest::offscreenWindowSession(dir / "data");
    o.level = 1;
    Session session(o);
    const fs::path png = dir / "level-stick-1280x720.png";
    // the stick rests at (170, 170) from the bottom left, 180 wide, and reaches 60 pixels
    const float restX = 170, restY = 720 - 170, pull = 55;
    float held = 0;
    DesktopOptions d;
    d.screenshotPath = png.string();
    d.seconds = 30;
    d.beforeFrame = [&](int f) {
        Engine& e = session.engine();
        std::string error;
        if (f == 3) { EXPECT_TRUE(UISystem::of(e).click("DialogCanvas/LevelInfoPanel/StartButton", error)) << error; }
        if (f == 6) finger(SDL_FINGERDOWN, restX, restY);
        if (f == 7) finger(SDL_FINGERMOTION, restX + pull / 2, restY);
        if (f == 8) finger(SDL_FINGERMOTION, restX + pull, restY);
        if (f != 12) return;
        held = VirtualInput::state().virtualAxis("Horizontal");
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    };
    const int rc = runDesktop(session, d);
    if (rc == 2) return kNoWindow;
    EXPECT_EQ(rc, 0);
    EXPECT_NEAR(held, pull / 60, 0.02f) << "the finger did not pull the stick";
    Picture pic;
    if (!pic.load(png)) {
        ADD_FAILURE() << png;
        return 0;
    }
    if (const char* keep = std::getenv("MECHSHIFT_KEEP_SHOTS"); keep && *keep)
        fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
    // y up from here on
    const int cy = 170;
    const Color knob = pic.at(int(restX + pull), cy);
    const auto light = [](const Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    EXPECT_TRUE(light(knob)) << "no knob under the thumb";
    EXPECT_FALSE(light(pic.at(int(restX), cy))) << "the knob is still drawn at rest";
    // the base's rim, light, on its left edge where the knob is not; the square's corner is not drawn
    bool rim = false;
    for (int x = int(restX) - 90; x <= int(restX) - 84; ++x) rim = rim || light(pic.at(x, cy));
    EXPECT_TRUE(rim) << "no round base where the stick rests";
    EXPECT_GT(diff(pic.at(int(restX) - 86, cy + 86), pic.at(int(restX) - 88, cy)), 0.3f)
        << "the stick's square corner is drawn like its rim";
    return 0;
}

TEST(TouchStick, AFingerPullsTheKnobAndTheBaseStays) {
    const fs::path dir = fs::temp_directory_path() / ("ms_stick_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    mstest::expectWindowChildPasses([&] { return dragStick(dir); });
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ms::app

#endif
