#pragma once
// How the desktop's keyboard, mouse, touch and gamepad reach the engine. Everything arrives in
// the engine's input model: keys and axes in the InputSystem, on-screen controls through UI
// pointer events, so the game reads one input model whatever the device.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Engine.h"

namespace ms::app {

// The engine's name of a key ("A", "Alpha1", "Space", "LeftArrow" ...), or "" for keys the
// engine has no name for.
std::string engineKeyName(SDL_Scancode sc);

// The key a game controller button stands for, or "".
std::string padButtonKey(SDL_GameControllerButton b);
// A stick axis as -1..1 with a dead zone around the centre.
float padAxisValue(int16_t raw);

// The longest frame the game is given: a stall (a dragged window, a breakpoint) slows the game
// down instead of fast-forwarding it.
constexpr double kMaxFrameTime = 0.1;
double capFrameTime(double seconds);

// Keys that work the on-screen controls: holding the key presses the first visible widget of
// that name, as a finger would.
struct ControlKey {
    std::string key;
    std::vector<std::string> widgets;   // object names, in order of preference
};
const std::vector<ControlKey>& controlKeys();

// The first active widget named one of `names` (in that order) on an active canvas that takes
// pointer presses and is not covered by another widget at its centre; null when there is none.
GameObject* findControl(Engine& engine, const std::vector<std::string>& names);

// Presses and releases on-screen controls for held keys.
class ControlPresser {
public:
    explicit ControlPresser(Engine& engine) : engine_(engine) {}
    // True when the key is bound to a control and one was pressed.
    bool keyDown(const std::string& key);
    // True when the key had pressed a control (now released).
    bool keyUp(const std::string& key);
    void releaseAll();
    bool holding(const std::string& key) const { return held_.count(key) > 0; }

    // Pointer ids used for key presses, clear of the mouse (0) and fingers.
    static constexpr int kFirstPointerId = 1000;

private:
    struct Held {
        int pointerId;
        Vec2 position;
    };
    Engine& engine_;
    std::map<std::string, Held> held_;
};

// Small pointer ids for SDL's touch fingers (the mouse is 0).
class FingerIds {
public:
    int down(int64_t finger);
    int find(int64_t finger) const;   // -1 when not down
    int up(int64_t finger);           // the id it had, -1 when not down
    void clear() { ids_.clear(); }

private:
    std::map<int64_t, int> ids_;
};

}  // namespace ms::app
