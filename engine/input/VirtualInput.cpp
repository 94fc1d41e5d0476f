/*
 * Keeps axes and buttons that are set by code rather than by devices, and merges them with the
 * hardware input when they are read. Axis values and held buttons change at once, but the down and
 * up edges appear only when latch runs, which InputSystem::sampleInput does after applying the
 * frame's events. Mapped keys count as further ways to hold a button.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace ms {

void VirtualInputState::setAxis(const std::string& name, float value) {
    float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    // Only a change is an input worth keeping: the autopilot and the stick set axes every frame.
    if (auto it = axes_.find(name); it == axes_.end() || it->second != v)
        hw_.record({InputRecord::Kind::VirtualAxis, name, {}, 0, v});
    // Stored after the comparison above, which needs the previous value. The first write of a name
    // is recorded even when it is 0.
    axes_[name] = v;
}

float VirtualInputState::virtualAxis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

float VirtualInputState::getAxis(const std::string& name) const {
    // Notes each name that is asked for, even one that was never set.
    read_.insert(name);
    // Both sources add up: 0.7 virtual and 0.6 from hardware read as 1.
    return std::clamp(virtualAxis(name) + hw_.axis(name), -1.0f, 1.0f);
}

void VirtualInputState::press(const std::string& button) {
    hw_.record({InputRecord::Kind::VirtualPress, button});
    Button& b = buttons_[button];
    if (b.held) return;
    b.held = true;
    // Remembered separately from held, so a press and release between two latches still yields
    // both edges.
    b.pendingDown = true;
}

void VirtualInputState::release(const std::string& button) {
    hw_.record({InputRecord::Kind::VirtualRelease, button});
    auto it = buttons_.find(button);
    if (it == buttons_.end() || !it->second.held) return;
    it->second.held = false;
    it->second.pendingUp = true;
}

// One source is enough: the virtual press or any key mapped to the name.
bool VirtualInputState::combinedHeld(const std::string& name, const Button& b) const {
    if (b.held) return true;
    auto [lo, hi] = keyMap_.equal_range(name);
    for (auto it = lo; it != hi; ++it)
        if (hw_.key(it->second)) return true;
    return false;
}

bool VirtualInputState::getButton(const std::string& button) const {
    read_.insert(button);
    auto it = buttons_.find(button);
    if (it != buttons_.end()) return combinedHeld(button, it->second);
    return combinedHeld(button, Button{});
}

bool VirtualInputState::getButtonDown(const std::string& button) const {
    read_.insert(button);
    auto it = buttons_.find(button);
    // Reads the latched edge, so a press made after this frame's latch shows up in the next one.
    return it != buttons_.end() && it->second.down;
}

bool VirtualInputState::getButtonUp(const std::string& button) const {
    read_.insert(button);
    auto it = buttons_.find(button);
    return it != buttons_.end() && it->second.up;
}

void VirtualInputState::mapKey(const std::string& button, const std::string& key) {
    keyMap_.emplace(button, key);
    buttons_[button];  // so that its edges are latched
}

// The buttons themselves stay, so one held only by a key gets its up edge at the next latch.
void VirtualInputState::clearMapping() { keyMap_.clear(); }

// Edges come from the merged state: a mapped key held for two frames gives down in the first and
// nothing in the second, then up once it is released. Pending flags are consumed here, so each
// lasts one frame.
void VirtualInputState::latch() {
    for (auto& [name, b] : buttons_) {
        bool held = combinedHeld(name, b);
        b.down = b.pendingDown || (held && !b.wasHeld);
        b.up = b.pendingUp || (!held && b.wasHeld);
        b.pendingDown = b.pendingUp = false;
        b.wasHeld = held;
    }
}

VirtualInputState& VirtualInput::state() { return InputSystem::of(Engine::current()).virtualInput(); }
void VirtualInput::setAxis(const std::string& name, float value) { state().setAxis(name, value); }
float VirtualInput::getAxis(const std::string& name) { return state().getAxis(name); }
void VirtualInput::press(const std::string& button) { state().press(button); }
void VirtualInput::release(const std::string& button) { state().release(button); }
bool VirtualInput::getButton(const std::string& button) { return state().getButton(button); }
bool VirtualInput::getButtonDown(const std::string& button) { return state().getButtonDown(button); }
bool VirtualInput::getButtonUp(const std::string& button) { return state().getButtonUp(button); }

}  // namespace ms
