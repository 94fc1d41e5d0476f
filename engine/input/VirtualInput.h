#pragma once
// The virtual input layer: named axes and held buttons that on-screen controls (the joystick
// widget, held buttons), the keyboard and gamepad mapping and scripts set, and that the
// behaviours read. A virtual axis reads the sum of what was set on it and the hardware axis of
// the same name, held within -1..1. A button reads held while any source holds it; "went down"
// and "went up" hold for the frame after the change (or the same frame when the change comes
// from the on-screen controls, which are handled while input is sampled).
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ms {

class InputSystem;

class VirtualInputState {
public:
    explicit VirtualInputState(InputSystem& hw) : hw_(hw) {}

    void setAxis(const std::string& name, float value);  // value held within -1..1
    float getAxis(const std::string& name) const;
    float getAxisRaw(const std::string& name) const { return getAxis(name); }
    // A virtual axis only (no hardware part): what the on-screen controls and scripts set.
    float virtualAxis(const std::string& name) const;

    void press(const std::string& button);
    void release(const std::string& button);
    bool getButton(const std::string& button) const;
    bool getButtonDown(const std::string& button) const;
    bool getButtonUp(const std::string& button) const;

    // The keyboard and gamepad mapping: `key` (an Input key name) holds `button`.
    void mapKey(const std::string& button, const std::string& key);
    void clearMapping();

    // Called while input is sampled, after the hardware state is current.
    void latch();

    // Whether anything in the run has read this axis or button so far, or maps a key to it: a
    // name that nothing reads is a typo, not an input.
    bool inUse(const std::string& name) const { return read_.count(name) > 0 || keyMap_.count(name) > 0; }

private:
    struct Button {
        bool held = false;  // held by a virtual source
        bool pendingDown = false, pendingUp = false;
        bool wasHeld = false;  // combined state at the last latch
        bool down = false, up = false;
    };
    bool combinedHeld(const std::string& name, const Button& b) const;

    InputSystem& hw_;
    std::map<std::string, float> axes_;
    std::map<std::string, Button> buttons_;
    std::multimap<std::string, std::string> keyMap_;  // button -> key
    mutable std::set<std::string> read_;
};

// Shorthands on the current run's virtual input.
struct VirtualInput {
    static void setAxis(const std::string& name, float value);
    static float getAxis(const std::string& name);
    static void press(const std::string& button);
    static void release(const std::string& button);
    static bool getButton(const std::string& button);
    static bool getButtonDown(const std::string& button);
    static bool getButtonUp(const std::string& button);
    static VirtualInputState& state();
};

}  // namespace ms
