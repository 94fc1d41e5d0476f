/*
 * Splits a text question into a verb and an argument, then reads the answer from the running
 * engine through one shared session pointer. Stored settings come from the settings store instead,
 * so they are answered even with no session. The other known verbs need the pointer set first and
 * give null without it.
 */
#include "app/web/Probe.h"

#include <cstdio>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/ControlKeys.h"
#include "app/Session.h"
#include "app/desktop/Overlays.h"
#include "engine/core/Scene.h"
#include "engine/services/Ads.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/player/PlayerBulletMover.h"

namespace ms::app {

namespace {
// Not owned: it must be set back to null before the session is destroyed, or the next question
// reads freed memory.
Session* probed = nullptr;
}

void setProbeSession(Session* session) { probed = session; }

std::string probe(const std::string& question) {
    using nlohmann::json;
    // Only the first space splits, so "hit 10 20" gives "hit" and "10 20", and a widget name may
    // itself hold spaces.
    const size_t space = question.find(' ');
    const std::string verb = question.substr(0, space);
    const std::string arg = space == std::string::npos ? "" : question.substr(space + 1);
    if (verb == "setting") {
        const StoreValue* v = SettingsStore::current().find(arg);
        if (!v) return "null";
        return std::holds_alternative<int>(*v) ? json(std::get<int>(*v)).dump() : json(std::get<float>(*v)).dump();
    }
    // Checked before the session, so a mistyped verb gives an error even when no game is running.
    if (verb != "widget" && verb != "scene" && verb != "shots" && verb != "hit" && verb != "advert")
        return json{{"error", "no such question: " + question}}.dump();
    if (!probed) return "null";
    Engine& engine = probed->engine();
    if (verb == "scene") {
        Scene* scene = engine.activeScene();
        return scene ? json(scene->name()).dump() : "null";
    }
    if (verb == "hit") {
        float x = 0, y = 0;
        if (std::sscanf(arg.c_str(), "%f %f", &x, &y) != 2) return json{{"error", "hit wants X Y"}}.dump();
        const Vec2 screen = UISystem::of(engine).screenSize();
        // The question counts y down from the top, the raycast up from the bottom: y 100 on a 720
        // high screen becomes 620.
        Image* image = UISystem::of(engine).raycast(Vec2(x, screen.y - y));
        return image ? json(image->gameObject()->name()).dump() : "null";
    }
    if (verb == "advert") {
        auto* ads = engine.module<LocalAdService>();
        if (!ads || !ads->overlayActive()) return "null";
        const Vec2 screen = UISystem::of(engine).screenSize();
        const ScreenBox close = adCloseButton(ImVec2(screen.x, screen.y));  // from the top left
        return json{
            {"x", close.min.x}, {"y", close.min.y}, {"w", close.max.x - close.min.x}, {"h", close.max.y - close.min.y}}
            .dump();
    }
    if (verb == "shots") return json(engine.findObjectsOfType<PlayerBulletMover>().size()).dump();
    GameObject* go = findControl(engine, {arg});
    auto* rt = go ? go->getComponent<RectTransform>() : nullptr;
    if (!rt) return "null";
    const Vec2 screen = UISystem::of(engine).screenSize();
    const Rect r = rt->screenRect(screen);  // from the bottom left
    // The box's top edge, measured downwards: with r.y 20 and height 50 on a 720 high screen, y is
    // 650.
    return json{{"x", r.x}, {"y", screen.y - r.y - r.height}, {"w", r.width}, {"h", r.height}}.dump();
}

}  // namespace ms::app
