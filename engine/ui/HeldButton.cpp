/*
 * Turns a pointer press on the widget into a press and a release of a named VirtualInput button,
 * with held_ keeping the two paired.
 */
#include "engine/ui/HeldButton.h"

#include "engine/input/VirtualInput.h"
#include "engine/reflect/Reflect.h"

namespace ms {

void HeldButton::onPointerDown(const PointerEvent&) {
    if (held_ || buttonName.empty()) return;
    held_ = true;
    VirtualInput::press(buttonName);
}

void HeldButton::onPointerUp(const PointerEvent&) {
    if (!held_) return;
    held_ = false;
    VirtualInput::release(buttonName);
}

// A button disabled mid-press lets go of its name here.
void HeldButton::onDisable() { onPointerUp({}); }

MS_REFLECT(HeldButton, PointerHandler) { t.field("buttonName", &HeldButton::buttonName); }

}  // namespace ms
