#pragma once
// What a widget sees of the pointer: presses, releases, clicks and drags, routed to it by the UI
// module (UISystem.h).
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace ms {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0};  // screen pixels
    Vec2 pressPosition{0};
    Vec2 delta{0};
    Rect rect;  // the handler's own rectangle in screen pixels
    bool dragging = false;
};

// Base of widgets that take pointer events.
class PointerHandler : public Behaviour {
public:
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace ms
