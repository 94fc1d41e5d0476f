#pragma once
// How the desktop's keyboard, mouse, touch and gamepad reach the engine. Everything arrives in
// the engine's input model: keys and axes in the InputSystem, on-screen controls through UI
// pointer events, so the game reads one input model whatever the device.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/ControlKeys.h"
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

// Small pointer ids for SDL's touch fingers (the mouse is 0).
class FingerIds {
public:
    int down(int64_t finger);
    int find(int64_t finger) const;  // -1 when not down
    int up(int64_t finger);          // the id it had, -1 when not down
    void clear() { ids_.clear(); }

private:
    std::map<int64_t, int> ids_;
};

}  // namespace ms::app
