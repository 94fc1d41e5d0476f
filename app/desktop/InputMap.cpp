/*
 * Puts raw SDL input into the terms the engine works in: keyboard and controller buttons become
 * engine key names, stick readings become -1..1, and touch fingers become small pointer ids. An
 * empty name means the key or button has no engine key. FingerIds alone keeps state between calls,
 * holding a finger's id from down until up or clear. The frame time cap is here too, and
 * FixedStep::plan applies it to the clock.
 */
#include "app/desktop/InputMap.h"

#include <algorithm>
#include <cmath>

namespace ms::app {

std::string engineKeyName(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
    // SDL numbers the digit keys 1 to 9 and then 0, so the offset from 1 gives the digit and 0
    // needs its own line: scancode 3 gives "Alpha3".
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

// These are names engineKeyName also returns, so a pad button and its keyboard key reach the game
// as the same key.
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
    // The range is lopsided: -32768 / 32767 falls just below -1 and is clamped. A raw 16384 gives
    // 0.5, which leaves as (0.5 - 0.15) / 0.85, about 0.41.
    float v = std::max(-1.f, static_cast<float>(raw) / 32767.f);
    float mag = std::fabs(v);
    if (mag < kDeadZone) return 0;
    // rescaled so that the edge of the dead zone reads 0, not a jump to 0.15
    return std::copysign((mag - kDeadZone) / (1 - kDeadZone), v);
}

double capFrameTime(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN: a clock that went backwards
    return std::min(seconds, kMaxFrameTime);
}

// A finger that is already down keeps its id. A new one gets the lowest free id from 1, as 0 is
// the mouse.
int FingerIds::down(int64_t finger) {
    if (int id = find(finger); id >= 0) return id;
    int id = 1;
    // The map is ordered by finger, not by id, so each clash restarts the scan: with 1 and 3 held,
    // 1 clashes, 2 passes and is given.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [f, i] : ids_)
            if (i == id) {
                ++id;
                taken = true;
                break;
            }
    }
    ids_[finger] = id;
    return id;
}

int FingerIds::find(int64_t finger) const {
    auto it = ids_.find(finger);
    return it == ids_.end() ? -1 : it->second;
}

// The id is free again after this, so the caller must end the pointer with the returned value.
int FingerIds::up(int64_t finger) {
    auto it = ids_.find(finger);
    if (it == ids_.end()) return -1;
    int id = it->second;
    ids_.erase(it);
    return id;
}

}  // namespace ms::app
