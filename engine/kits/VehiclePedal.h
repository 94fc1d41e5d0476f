#pragma once
// An on-screen pedal of the car (gas, brake, left, right): held while pressed. Anyone may set
// `pressed`, as the boost button does for the gas.
#include "engine/ui/PointerHandler.h"

namespace ms {

class VehiclePedal final : public PointerHandler {
public:
    bool pressed = false;

    void Press() { pressed = true; }
    void Release() { pressed = false; }
    void SetPressed(bool p) { pressed = p; }

    void onPointerDown(const PointerEvent&) override { pressed = true; }
    void onPointerUp(const PointerEvent&) override { pressed = false; }

protected:
    void onDisable() override { pressed = false; }
};

}  // namespace ms
