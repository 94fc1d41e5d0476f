#include "app/ControlKeys.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"

namespace ms::app {

const std::vector<ControlKey>& controlKeys() {
    static const std::vector<ControlKey> keys = {
        // ... and where nothing fires (the robot intro), the pad's A starts the level as Return does
        {"Space", {"Fire", "FireButton", "FireBullet", "Shoot", "Start"}, kVolleySeconds},
        // the robot's powers, and in the arena each fighter's moves in the same places
        {"Alpha1", {"Stomp", "Punch", "Missile", "Blast"}},
        {"Alpha2", {"Kick", "Paw", "Sweep", "Rocket", "Climb"}},
        {"Alpha3", {"Laser", "Leap", "Flame", "Dive"}},
        {"Alpha4", {"Fireball", "Dash", "Charge"}},
        // each form's way back to the robot sits on the same key that left it; the flyer takes
        // off and lands on it too
        {"Q", {"JetTransformation", "RobotTransformation", "TakeOff", "Land"}},
        {"E", {"CarTransformation", "CarRobotTransformation"}},
        {"H", {"PotionButton", "Potion"}},
        {"J", {"JumpForward"}},
        {"Return", {"StartButton", "NextButton", "PlayButton", "Start"}},
        // Escape is also the game's own back key (the menus read it); an advert on screen takes
        // it first; in a level it pauses and
        // resumes; on a menu it closes the dialog on top, goes back a panel or offers to leave; in a
        // cutscene it skips
        {"Escape", {"ResumeButton", "PauseButton", "CloseButton", "NoButton", "BackButton", "ExitButton", "Skip"}},
    };
    return keys;
}

namespace {

bool takesPresses(const GameObject& go) { return go.getComponent<PointerHandler>() != nullptr; }

void collectNamed(Transform* t, const std::string& name, std::vector<GameObject*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (go->name() == name && takesPresses(*go)) out.push_back(go);
    for (int i = 0; i < t->childCount(); ++i) collectNamed(t->child(i), name, out);
}

bool isSelfOrBelow(const Transform* t, const Transform* ancestor) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace

GameObject* findControl(Engine& engine, const std::vector<std::string>& names) {
    UISystem& ui = UISystem::of(engine);
    const Vec2 screen = ui.screenSize();
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    for (const std::string& name : names) {
        for (Canvas* c : canvases) {
            std::vector<GameObject*> found;
            collectNamed(c->transform(), name, found);
            for (GameObject* go : found) {
                auto* rt = go->getComponent<RectTransform>();
                if (!rt) continue;
                Vec2 center = rt->screenRect(screen).center();
                Image* hit = ui.raycast(center);
                // Only what a finger at its centre would reach: a dialog on top wins.
                if (hit && isSelfOrBelow(hit->transform(), go->transform())) return go;
            }
        }
    }
    return nullptr;
}

bool ControlPresser::press(const std::string& key, GameObject* go, int pointerId) {
    auto* rt = go ? go->getComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    UISystem& ui = UISystem::of(engine_);
    Vec2 p = rt->screenRect(ui.screenSize()).center();
    held_[key] = {pointerId, p};
    ui.pointerDown(p, pointerId);
    return true;
}

bool ControlPresser::tap(GameObject* go, int pointerId) {
    auto* rt = go ? go->getComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    UISystem& ui = UISystem::of(engine_);
    const Vec2 p = rt->screenRect(ui.screenSize()).center();
    ui.pointerDown(p, pointerId);
    ui.pointerUp(p, pointerId);
    return true;
}

void ControlPresser::repeatHeld(double now) {
    for (auto& [key, r] : repeating_) {
        if (now + 1e-9 < r.next) continue;
        // Found again each time: the control may have moved, changed or gone under a dialog.
        tap(findControl(engine_, r.control->widgets), r.pointerId);
        r.next = std::max(r.next + r.control->repeat, now);
    }
}

bool ControlPresser::keyDown(const std::string& key) {
    if (held_.count(key) || repeating_.count(key)) return true;
    UISystem& ui = UISystem::of(engine_);
    const auto& keys = controlKeys();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const ControlKey& k) { return k.key == key; });
    const int pointerId = kFirstPointerId + static_cast<int>(it - keys.begin());

    // Menus first: the arrows and Tab move the focus, Return and Space press what it is on.
    static const std::map<std::string, Vec2> kDirections = {
        {"UpArrow", {0, 1}}, {"DownArrow", {0, -1}}, {"LeftArrow", {-1, 0}}, {"RightArrow", {1, 0}}};
    PointerHandler* focus = ui.focused();
    if (auto d = kDirections.find(key); d != kDirections.end()) {
        // a focused slider takes left and right as its own steps
        if (auto* s = dynamic_cast<Slider*>(focus); s && d->second.y == 0) {
            const float step = (s->maxValue() - s->minValue()) / 10;
            s->setValue(s->value() + d->second.x * (s->wholeNumbers ? std::max(1.f, std::round(step)) : step));
            return true;
        }
        return ui.moveFocus(d->second);
    }
    if (key == "Tab") return ui.focusNext(InputSystem::of(engine_).key("LeftShift"));
    if ((key == "Return" || key == "Space") && dynamic_cast<Button*>(focus))
        return press(key, focus->gameObject(), kFirstPointerId + static_cast<int>(keys.size()) + (key == "Space"));

    if (it == keys.end()) return false;
    if (it->repeat > 0) {
        if (!tap(findControl(engine_, it->widgets), pointerId)) return false;
        repeating_[key] = {&*it, pointerId, engine_.unscaledTime() + it->repeat};
        return true;
    }
    return press(key, findControl(engine_, it->widgets), pointerId);
}

bool ControlPresser::keyUp(const std::string& key) {
    if (repeating_.erase(key)) return true;
    auto it = held_.find(key);
    if (it == held_.end()) return false;
    Held h = it->second;
    held_.erase(it);
    UISystem::of(engine_).pointerUp(h.position, h.pointerId);
    return true;
}

void ControlPresser::releaseAll() {
    repeating_.clear();
    while (!held_.empty()) keyUp(held_.begin()->first);
}

}  // namespace ms::app
