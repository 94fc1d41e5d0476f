/*
 * Runs a button's bindings from pointer events and from code; both routes to a click end in
 * click().
 */
#include "engine/ui/Button.h"

#include "engine/reflect/Reflect.h"

namespace ms {

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // A binding may destroy this button, so its id is resolved again before the member
    // clickListeners is touched.
    ObjectId self = id();
    invokeBindings(onClick);
    if (Object::resolve(self)) clickListeners();
    return true;
}

void Button::onPointerDown(const PointerEvent&) {
    ++pressed_;
    if (interactable) invokeBindings(onPress);
}

void Button::onPointerUp(const PointerEvent&) {
    // onDisable zeroes the count, so a late release can find it at 0.
    if (pressed_ > 0) --pressed_;
    // A held button lets go even if it became non-interactable while held.
    invokeBindings(onRelease);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

MS_REFLECT(Button, PointerHandler) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("onPress", &Button::onPress);
    t.field("onRelease", &Button::onRelease);
    t.op("click", &Button::click);
}

}  // namespace ms
