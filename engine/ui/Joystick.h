#pragma once
// The on-screen stick of the virtual input layer (its held buttons: HeldButton.h).
#include <string>

#include "engine/ui/PointerHandler.h"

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
    Vec2 startPosition_{0};  // the knob's anchored position before the drag
    bool held_ = false;
};

}  // namespace ms
