#include "app/desktop/InputMap.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace ms::app {

std::string engineKeyName(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return "Alpha" + std::to_string(1 + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return "Alpha0";
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_ESCAPE: return "Escape";
        case SDL_SCANCODE_RETURN: return "Return";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_DELETE: return "Delete";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_LCTRL: return "LeftControl";
        case SDL_SCANCODE_RCTRL: return "RightControl";
        case SDL_SCANCODE_LALT: return "LeftAlt";
        case SDL_SCANCODE_RALT: return "RightAlt";
        case SDL_SCANCODE_UP: return "UpArrow";
        case SDL_SCANCODE_DOWN: return "DownArrow";
        case SDL_SCANCODE_LEFT: return "LeftArrow";
        case SDL_SCANCODE_RIGHT: return "RightArrow";
        default: return "";
    }
}

std::string padButtonKey(SDL_GameControllerButton b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return "Space";
        case SDL_CONTROLLER_BUTTON_X: return "Alpha1";
        case SDL_CONTROLLER_BUTTON_Y: return "Alpha2";
        case SDL_CONTROLLER_BUTTON_B: return "Alpha3";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Alpha4";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Q";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "E";
        case SDL_CONTROLLER_BUTTON_BACK: return "H";
        case SDL_CONTROLLER_BUTTON_START: return "Escape";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "UpArrow";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DownArrow";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "LeftArrow";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "RightArrow";
        default: return "";
    }
}

float padAxisValue(int16_t raw) {
    constexpr float kDeadZone = 0.15f;
    float v = std::max(-1.f, static_cast<float>(raw) / 32767.f);
    float mag = std::fabs(v);
    if (mag < kDeadZone) return 0;
    // rescaled so that the edge of the dead zone reads 0, not a jump to 0.15
    return std::copysign((mag - kDeadZone) / (1 - kDeadZone), v);
}

double capFrameTime(double seconds) {
    if (!(seconds > 0)) return 0;   // also NaN: a clock that went backwards
    return std::min(seconds, kMaxFrameTime);
}

const std::vector<ControlKey>& controlKeys() {
    static const std::vector<ControlKey> keys = {
        {"Space", {"Fire", "FireButton", "FireBullet", "Shoot"}},
        {"Alpha1", {"Stomp"}},
        {"Alpha2", {"Kick"}},
        {"Alpha3", {"Laser"}},
        {"Alpha4", {"Fireball"}},
        // each form's way back to the robot sits on the same key that left it
        {"Q", {"JetTransformation", "RobotTransformation"}},
        {"E", {"CarTransformation", "RobotTransformation"}},
        {"H", {"PotionButton", "Potion"}},
        {"Return", {"StartButton", "NextButton", "PlayButton"}},
        // Escape is also the game's own back key (the menus read it); in a level it pauses and
        // resumes, and an advert on screen takes it first
        {"Escape", {"ResumeButton", "PauseButton"}},
    };
    return keys;
}

namespace {

bool takesPresses(const GameObject& go) {
    return go.getComponent<PointerHandler>() != nullptr;
}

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

bool ControlPresser::keyDown(const std::string& key) {
    if (held_.count(key)) return true;
    const auto& keys = controlKeys();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const ControlKey& k) { return k.key == key; });
    if (it == keys.end()) return false;
    GameObject* go = findControl(engine_, it->widgets);
    if (!go) return false;
    Vec2 p = go->getComponent<RectTransform>()->screenRect(UISystem::of(engine_).screenSize()).center();
    int id = kFirstPointerId + static_cast<int>(it - keys.begin());
    held_[key] = {id, p};
    UISystem::of(engine_).pointerDown(p, id);
    return true;
}

bool ControlPresser::keyUp(const std::string& key) {
    auto it = held_.find(key);
    if (it == held_.end()) return false;
    Held h = it->second;
    held_.erase(it);
    UISystem::of(engine_).pointerUp(h.position, h.pointerId);
    return true;
}

void ControlPresser::releaseAll() {
    while (!held_.empty()) keyUp(held_.begin()->first);
}

int FingerIds::down(int64_t finger) {
    if (int id = find(finger); id >= 0) return id;
    int id = 1;
    for (bool taken = true; taken; ) {
        taken = false;
        for (auto& [f, i] : ids_)
            if (i == id) { ++id; taken = true; break; }
    }
    ids_[finger] = id;
    return id;
}

int FingerIds::find(int64_t finger) const {
    auto it = ids_.find(finger);
    return it == ids_.end() ? -1 : it->second;
}

int FingerIds::up(int64_t finger) {
    auto it = ids_.find(finger);
    if (it == ids_.end()) return -1;
    int id = it->second;
    ids_.erase(it);
    return id;
}

}  // namespace ms::app
