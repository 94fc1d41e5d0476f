/*
 * Turns a drag on the knob into one or two VirtualInput axes. A press notes where the knob rests,
 * drags set the value and move the knob from there, and a release or disabling zeroes the axes and
 * puts it back. held_ guards this order.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/input/VirtualInput.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace ms {

void Joystick::setValue(Vec2 v) {
    value_ = v;
    auto& vi = VirtualInput::state();
    if (axesToUse != JoystickAxes::OnlyVertical && !horizontalAxisName.empty()) vi.setAxis(horizontalAxisName, v.x);
    if (axesToUse != JoystickAxes::OnlyHorizontal && !verticalAxisName.empty()) vi.setAxis(verticalAxisName, v.y);
}

void Joystick::onPointerDown(const PointerEvent&) {
    // A second press while held must not take the displaced knob for its resting place.
    if (!held_)
        if (auto* rt = getComponent<RectTransform>()) startPosition_ = rt->anchoredPosition;
    held_ = true;
    setValue({0, 0});
}

void Joystick::onDrag(const PointerEvent& e) {
    if (!held_) return;
    Vec2 offset = e.position - e.pressPosition;
    if (axesToUse == JoystickAxes::OnlyHorizontal) offset.y = 0;
    if (axesToUse == JoystickAxes::OnlyVertical) offset.x = 0;
    float range = movementRange > 0 ? movementRange : 1;
    // With a range of 100, an offset of (250, -50) gives (1, -0.5).
    Vec2 v{std::clamp(offset.x / range, -1.0f, 1.0f), std::clamp(offset.y / range, -1.0f, 1.0f)};
    setValue(v);
    if (auto* rt = getComponent<RectTransform>()) {
        // The knob moves in canvas units; the offset is in pixels.
        float scale = 1;
        if (auto* c = rt->canvas()) scale = c->scaleFactor(UISystem::of(Engine::current()).screenSize());
        // Uses the clamped value, so the knob stops at the range: at scale 2, a full push of 100
        // pixels is 50 units.
        rt->anchoredPosition = startPosition_ + v * range / scale;
    }
}

void Joystick::onPointerUp(const PointerEvent&) {
    if (!held_) return;
    held_ = false;
    setValue({0, 0});
    if (auto* rt = getComponent<RectTransform>()) rt->anchoredPosition = startPosition_;
}

// Without this, disabling a held stick would leave its axes deflected.
void Joystick::onDisable() { onPointerUp({}); }

MS_ENUM(JoystickAxes, {"Both", JoystickAxes::Both}, {"OnlyHorizontal", JoystickAxes::OnlyHorizontal},
        {"OnlyVertical", JoystickAxes::OnlyVertical});

MS_REFLECT(Joystick, PointerHandler) {
    t.field("movementRange", &Joystick::movementRange);
    t.field("axesToUse", &Joystick::axesToUse);
    t.field("horizontalAxisName", &Joystick::horizontalAxisName);
    t.field("verticalAxisName", &Joystick::verticalAxisName);
}

}  // namespace ms
