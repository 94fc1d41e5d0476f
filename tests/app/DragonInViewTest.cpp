// The dragon fights where the player sees it: every frame of its fight in the two dragon levels,
// as the autopilot plays them, its body seen through the game's camera keeps clear of the HUD's
// controls and read-outs, at the desktop's size and at a phone held either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/Session.h"
#include "engine/kits/FollowCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/enemies/DamageManager_Dragon.h"
#include "game/enemies/DragonArtificialIntelligence.h"
#include "game/level/GameManager.h"

namespace fs = std::filesystem;

namespace {

struct Widget {
    std::string name;
    ms::Rect rect;
};

float overlapArea(const ms::Rect& a, const ms::Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// The controls and read-outs on screen: buttons, texts with something to say, and the minimap.
std::vector<Widget> hud(ms::Engine& engine, ms::Vec2 screen) {
    std::vector<Widget> out;
    engine.forEachObject([&](ms::GameObject& g) {
        if (!g.activeInHierarchy()) return true;
        auto* rt = g.getComponent<ms::RectTransform>();
        auto* canvas = g.getComponentInParent<ms::Canvas>();
        if (!rt || !canvas || canvas->renderMode == ms::CanvasRenderMode::WorldSpace) return true;
        auto* text = g.getComponent<ms::Text>();
        bool widget =
            g.getComponent<ms::Button>() || g.name() == "MiniMap" || (text && text->enabled() && !text->text.empty());
        if (!widget) return true;
        ms::Rect r = rt->screenRect(screen);
        if (r.width * r.height > 0.25f * screen.x * screen.y) return true;  // a panel, not a widget
        out.push_back({g.name(), r});
        return true;
    });
    return out;
}

// The dragon's body on screen: its model's box as the camera sees it, cut to the screen; empty
// when none of it is in front of the camera.
std::optional<ms::Rect> onScreen(const ms::Camera& cam, const ms::MeshRenderer& body, ms::Vec2 screen) {
    const ms::Vec3 lo = body.model->boundsMin, hi = body.model->boundsMax;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        ms::Vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        ms::Vec3 p = cam.worldToScreenPoint(body.transform()->transformPoint(c), screen);
        if (p.z <= 0.1f) continue;
        any = true;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f), x1 = std::min(x1, screen.x), y1 = std::min(y1, screen.y);
    if (!any || x1 <= x0 || y1 <= y0) return std::nullopt;
    return ms::Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TEST(DragonInView, TheDragonFightsClearOfTheHud) {
    const fs::path dir = fs::temp_directory_path() / ("ms_dragon_view_" + std::to_string(::getpid()));
    const ms::Vec2 screens[] = {{1280, 720}, {1080, 2400}, {2400, 1080}};
    for (int level : {16, 23})
        for (const ms::Vec2 screen : screens) {
            SCOPED_TRACE(testing::Message() << "level " << level << " at " << screen.x << "x" << screen.y);
            fs::remove_all(dir);
            ms::app::SessionOptions o;
            o.assetsDir = MECHSHIFT_SOURCE_DIR "/assets";
            o.dataDir = (dir / "data").string();
            o.level = level;
            o.seed = 3;
            o.autopilot = true;
            ms::app::Session session(o);
            std::vector<std::string> errors;
            ASSERT_TRUE(session.start(errors)) << (errors.empty() ? "" : errors.front());
            ms::RenderSystem::of(session.engine()).setScreenSize(screen);
            int fightFrames = 0, coveredFrames = 0;
            std::optional<double> afterFight;
            std::optional<float> zoomAfter;
            float worst = 0;
            std::string worstAt;
            for (int i = 0; i < 40 * 60 && !session.finished(); ++i) {
                session.frame(1.0 / 60);
                ms::Engine& engine = session.engine();
                GameManager* gm = GameManager::instance.get();
                ms::Camera* cam = ms::RenderSystem::of(engine).activeCamera();
                ms::GameObject* player = gm ? gm->activePlayer.get() : nullptr;
                if (!cam || !player) continue;
                DamageManager_Dragon* dragon = nullptr;
                engine.forEachObject([&](ms::GameObject& g) {
                    auto* d = g.getComponent<DamageManager_Dragon>();
                    if (d && g.activeInHierarchy() && !d->isDead) dragon = d;
                    return !dragon;
                });
                // Once it has fallen, the camera comes back to its own distance behind the robot.
                if (!dragon && fightFrames > 0 && !afterFight) afterFight = engine.time();
                if (afterFight && engine.time() > *afterFight + 2 && !zoomAfter)
                    if (auto* rig = cam->getComponent<ms::FollowCamera>()) zoomAfter = rig->zoom();
                // Its fight: alive, with its fire on (the player is inside its attack volume).
                if (!dragon || !dragon->dragonartificial || !dragon->dragonartificial->missileai ||
                    !dragon->dragonartificial->missileai->activeSelf())
                    continue;
                auto* body = dragon->gameObject()->getComponentInChildren<ms::MeshRenderer>();
                ASSERT_TRUE(body && body->model);
                ++fightFrames;
                auto seen = onScreen(*cam, *body, screen);
                if (!seen) continue;
                bool covered = false;
                for (const Widget& w : hud(engine, screen)) {
                    const float share = overlapArea(*seen, w.rect) / (w.rect.width * w.rect.height);
                    covered |= share > 0;
                    if (share > worst) {
                        worst = share;
                        std::ostringstream at;
                        at << w.name << " at " << engine.time() << " s (the dragon's box " << seen->x << "," << seen->y
                           << " " << seen->width << "x" << seen->height << ")";
                        worstAt = at.str();
                    }
                }
                coveredFrames += covered;
            }
            EXPECT_GT(fightFrames, 60) << "the dragon never came to fight";
            ASSERT_TRUE(zoomAfter) << "no robot camera after the fight";
            EXPECT_NEAR(*zoomAfter, 1, 0.05) << "the camera stays pulled back after the dragon is gone";
            EXPECT_EQ(coveredFrames, 0) << "the HUD covers the dragon in " << coveredFrames << " of " << fightFrames
                                        << " frames of its fight; at worst " << worst * 100 << "% of " << worstAt;
        }
    fs::remove_all(dir);
}
