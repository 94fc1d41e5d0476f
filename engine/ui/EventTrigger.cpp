/*
 * Runs a list of scene bindings for each of four pointer events: press, release, drag start and
 * drag end. The event itself is dropped, so a binding with argType None has no value to pass on.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/reflect/Reflect.h"

namespace ms {

void EventTrigger::onPointerDown(const PointerEvent&) { invokeBindings(onPointerDownBindings); }
void EventTrigger::onPointerUp(const PointerEvent&) { invokeBindings(onPointerUpBindings); }
void EventTrigger::onBeginDrag(const PointerEvent&) { invokeBindings(onBeginDragBindings); }
void EventTrigger::onEndDrag(const PointerEvent&) { invokeBindings(onEndDragBindings); }

MS_REFLECT(EventTrigger, PointerHandler) {
    t.field("onPointerDown", &EventTrigger::onPointerDownBindings);
    t.field("onPointerUp", &EventTrigger::onPointerUpBindings);
    t.field("onBeginDrag", &EventTrigger::onBeginDragBindings);
    t.field("onEndDrag", &EventTrigger::onEndDragBindings);
}

}  // namespace ms
