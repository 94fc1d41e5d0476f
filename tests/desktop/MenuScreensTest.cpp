// The menus in a window: the level panel with open and locked levels, the settings panel, the
// second menu and the splash, at a desktop and at a phone-like size, checked from screenshots.
// Set MECHSHIFT_KEEP_SHOTS to a folder to keep the pictures.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Session.h"
#include "app/desktop/Desktop.h"
#include "engine/services/Ads.h"
#include "engine/ui/UISystem.h"
#include "tests/support/Png.h"
#include "tests/support/WindowLibraries.h"
#include "tests/support/WindowSession.h"

namespace ms::app {
namespace {

namespace fs = std::filesystem;

using mstest::kNoWindow;

struct Picture : mstest::Png {
    // The mean colour of a small square at a point given with y up, as the UI counts.
    Vec3 at(Vec2 p) const {
        Vec3 sum(0);
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                int x = static_cast<int>(p.x) + dx, y = height - 1 - static_cast<int>(p.y) + dy;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const uint8_t* c = pixel(x, y);
                sum += Vec3(c[0], c[1], c[2]);
                ++n;
            }
        return n ? sum / static_cast<float>(n) : sum;
    }
};

struct Screen {
    const char* name;
    const char* scene;
    const char* press;         // widget clicked once the scene is up, or ""
    const char* adverts = "";  // the run's interstitials: "ready", "never", or "" for the default
};

// Runs one screen in the window and checks it; in the child process.
int showScreen(const Screen& screen, int w, int h, const fs::path& dir) {
    SessionOptions o = mstest::offscreenWindowSession(dir / "data");
    o.scene = screen.scene;
    Script preset;
    preset.store = {{"IsFirstTime", 1}, {"UnlockedLevels", 4}};
    if (*screen.adverts) {
        ScriptAds ads;
        ads.initDelay = 0;
        ads.interstitial =
            static_cast<int>(std::string(screen.adverts) == "ready" ? AdReadiness::Always : AdReadiness::Never);
        preset.ads = ads;
    }
    o.script = preset;
    Session session(o);
    const fs::path png = dir / (std::string(screen.name) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");

    // The level buttons' rectangles, taken while the panel is up.
    Rect open, frontier, locked;
    DesktopOptions d;
    d.width = w;
    d.height = h;
    d.screenshotPath = png.string();
    d.seconds = 30;
    d.beforeFrame = [&](int f) {
        Engine& e = session.engine();
        std::string error;
        if (f == 3 && *screen.press) { EXPECT_TRUE(UISystem::of(e).click(screen.press, error)) << error; }
        if (f == 12) {
            auto rect = [&](const char* path) {
                GameObject* go = e.activeScene()->findPath(path);
                return go ? go->getComponent<RectTransform>()->screenRect(UISystem::of(e).screenSize()) : Rect{};
            };
            open = rect("MenuCanvas/LevelPanel/Level2");
            frontier = rect("MenuCanvas/LevelPanel/Level5");
            locked = rect("MenuCanvas/LevelPanel/Level12");
            SDL_Event q{};
            q.type = SDL_QUIT;
            SDL_PushEvent(&q);
        }
    };
    const int rc = runDesktop(session, d);
    if (rc == 2) return kNoWindow;
    EXPECT_EQ(rc, 0);
    Picture pic;
    EXPECT_TRUE(pic.load(png)) << png;
    EXPECT_EQ(pic.width, w);
    if (const char* keep = std::getenv("MECHSHIFT_KEEP_SHOTS"); keep && *keep)
        fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
    if (std::string(screen.name) == "levels") {
        // every button wholly on screen and apart from the next
        for (const Rect& r : {open, frontier, locked}) {
            EXPECT_GT(r.width, 40);
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.width, w);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.y + r.height, h);
        }
        // a spot inside each button clear of its number
        auto corner = [](const Rect& r) { return Vec2(r.x + r.width * 0.2f, r.y + r.height * 0.7f); };
        const Vec3 o = pic.at(corner(open)), fr = pic.at(corner(frontier)), l = pic.at(corner(locked));
        EXPECT_GT(o.x, 150) << "an open level is orange: " << o.x << "," << o.y << "," << o.z;
        EXPECT_LT(o.z, 80);
        EXPECT_LT(l.x, o.x - 50) << "a locked level is dimmed: " << l.x << "," << l.y << "," << l.z;
        EXPECT_GT(fr.y, o.y + 20) << "the frontier level is framed in gold: " << fr.x << "," << fr.y << "," << fr.z;
    }
    return 0;
}

using ScreenAndSize = std::tuple<Screen, std::pair<int, int>>;

std::string screenName(const ::testing::TestParamInfo<ScreenAndSize>& info) {
    const Screen& screen = std::get<0>(info.param);
    const auto& size = std::get<1>(info.param);
    return std::string(screen.name) + "_" + std::to_string(size.first) + "x" + std::to_string(size.second);
}

class MenuScreens : public ::testing::TestWithParam<ScreenAndSize> {};

TEST_P(MenuScreens, ShowInAWindow) {
    const auto& [screen, size] = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("ms_menus_" + std::to_string(::getpid()) + "_" + screen.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    mstest::expectWindowChildPasses([&] { return showScreen(screen, size.first, size.second, dir); });
    fs::remove_all(dir);
}

// The level panel at every size; the other screens (the level's pause screen too) at the phone-like
// size, where they are tightest.
INSTANTIATE_TEST_SUITE_P(
    Levels, MenuScreens,
    ::testing::Combine(::testing::Values(Screen{"levels", "LevelSelection", "MenuCanvas/MainmenuPanel/PlayButton"}),
                       ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1080, 2400})),
    screenName);
INSTANTIATE_TEST_SUITE_P(
    Others, MenuScreens,
    ::testing::Combine(
        ::testing::Values(Screen{"settings", "LevelSelection", "MenuCanvas/MainmenuPanel/SettingsButton"},
                          Screen{"mainmenu", "LevelSelection", ""}, Screen{"arena", "ArenaMenu", ""},
                          Screen{"splash", "Splash", ""},
                          Screen{"robots", "LevelSelection", "MenuCanvas/MainmenuPanel/RobotsButton", "never"},
                          Screen{"interstitial", "LevelSelection", "MenuCanvas/MainmenuPanel/RobotsButton", "ready"},
                          Screen{"pause", "GamePlay", "HudCanvas/GeneralUI/PauseButton"}),
        ::testing::Values(std::pair{2400, 1080})),
    screenName);

}  // namespace
}  // namespace ms::app

#endif
