#pragma once
// On-screen controls that feed the virtual input layer.
#include <string>

#include "engine/ui/UISystem.h"

namespace ms {

enum class JoystickAxes { Both, OnlyHorizontal, OnlyVertical };

// A stick: pressing on it and dragging sets the named axes to the offset from the press point
// divided by movementRange (pixels), each held within -1..1; letting go sets them back to 0.
// The knob (this object's rect transform) follows the offset.
class Joystick final : public PointerHandler {
public:
    float movementRange = 100;
    JoystickAxes axesToUse = JoystickAxes::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    Vec2 value() const { return value_; }
    bool held() const { return held_; }

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onDrag(const PointerEvent&) override;

protected:
    void onDisable() override;

private:
    void setValue(Vec2 v);
    Vec2 value_{0};
    Vec2 startPosition_{0};   // the knob's anchored position before the drag
    bool held_ = false;
};

// A held button of the virtual input layer: held while a pointer presses it.
class HeldButton final : public PointerHandler {
public:
    std::string buttonName = "Fire1";
    bool held() const { return held_; }

    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;

protected:
    void onDisable() override;

private:
    bool held_ = false;
};

}  // namespace ms
