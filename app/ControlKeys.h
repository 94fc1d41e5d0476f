#pragma once
// The one key map of the game, shared by the desktop and the headless runner: a key (or a pad
// button standing for one) works the on-screen control it is bound to, as a finger would; on a
// menu or dialog the arrows, Tab, Return and Space move a focus ring between its buttons and
// press the focused one.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ms::app {

// Keys that work the on-screen controls: holding the key presses the first visible widget of
// that name, as a finger would. A key with a `repeat` taps its widget instead, at once and then
// every `repeat` seconds for as long as it is held: holding fire is firing again and again.
struct ControlKey {
    std::string key;
    std::vector<std::string> widgets;  // object names, in order of preference
    double repeat = 0;                 // seconds between taps while held; 0: one press for the hold
};

// How often a held fire key fires: the guns' volley rate (a volley every two 0.2 s steps).
constexpr double kVolleySeconds = 0.4;
const std::vector<ControlKey>& controlKeys();

// The first active widget named one of `names` (in that order) on an active canvas that takes
// pointer presses and is not covered by another widget at its centre; null when there is none.
GameObject* findControl(Engine& engine, const std::vector<std::string>& names);

// Presses and releases widgets for held keys: the focused one for Return and Space, else the
// control bound to the key; arrows and Tab move the focus on a menu.
class ControlPresser {
public:
    explicit ControlPresser(Engine& engine) : engine_(engine) {}
    // True when the key was taken by the UI: it moved the focus or pressed a widget.
    bool keyDown(const std::string& key);
    // True when the key had pressed a widget (now released).
    bool keyUp(const std::string& key);
    void releaseAll();
    bool holding(const std::string& key) const { return held_.count(key) > 0 || repeating_.count(key) > 0; }
    // Taps again the controls of held repeating keys whose time has come (`now`: unscaled seconds).
    void repeatHeld(double now);

    // Pointer ids used for key presses, clear of the mouse (0) and fingers.
    static constexpr int kFirstPointerId = 1000;

private:
    struct Held {
        int pointerId;
        Vec2 position;
    };
    struct Repeat {
        const ControlKey* control;
        int pointerId;
        double next;
    };
    bool press(const std::string& key, GameObject* go, int pointerId);
    bool tap(GameObject* go, int pointerId);
    Engine& engine_;
    std::map<std::string, Held> held_;
    std::map<std::string, Repeat> repeating_;
};

}  // namespace ms::app
