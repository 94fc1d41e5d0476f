#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"

namespace ms {

Rect RectTransform::rectIn(const Rect& parent) const {
    Vec2 amin{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    Vec2 amax{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    Vec2 size = (amax - amin) + sizeDelta;
    // The anchor reference point is where the pivot would sit within the anchors' span.
    Vec2 ref = amin + (amax - amin) * pivot;
    // Example on x: parent 0 to 800, anchors and pivot 0.5, position 10, size 100. The reference
    // is 400, the pivot lands on 410 and the left edge on 360.
    Vec2 pivotPos = ref + anchoredPosition;
    Vec2 lo = pivotPos - size * pivot;
    return {lo.x, lo.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const {
    // Starts at the object itself, so a canvas on the same object counts.
    for (const Transform* t = gameObject()->transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->getComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::screenRect(Vec2 screenSize) const {
    // Walk up to the canvas, then lay out downwards in screen pixels. The chain is held on the
    // stack for the depths widgets have; a deeper one spills into the heap.
    constexpr size_t kShallow = 24;
    const RectTransform* shallow[kShallow];
    std::vector<const RectTransform*> deep;
    size_t depth = 0;
    const Canvas* cv = nullptr;
    for (const Transform* t = gameObject()->transform(); t; t = t->parent()) {
        GameObject* g = t->gameObject();
        if (auto* c = g->getComponent<Canvas>()) {
            cv = c;
            break;
        }
        if (auto* r = g->getComponent<RectTransform>()) {
            if (depth < kShallow) shallow[depth] = r;
            else {
                if (deep.empty()) deep.assign(shallow, shallow + kShallow);
                deep.push_back(r);
            }
            ++depth;
        }
    }
    const RectTransform* const* chain = deep.empty() ? shallow : deep.data();
    float scale = 1;
    Rect rect{0, 0, screenSize.x, screenSize.y};
    if (cv && !cv->rootRect(screenSize, rect, scale)) return {};
    for (size_t i = depth; i-- > 0;) {
        const RectTransform* r = chain[i];
        // Offsets and sizes are in canvas units: lay out in units, then convert.
        Rect units{rect.x / scale, rect.y / scale, rect.width / scale, rect.height / scale};
        Rect own = r->rectIn(units);
        own = {own.x * scale, own.y * scale, own.width * scale, own.height * scale};
        Vec3 ls = r->gameObject()->transform()->localScale();
        if (ls.x != 1 || ls.y != 1) {
            Vec2 p{own.x + own.width * r->pivot.x, own.y + own.height * r->pivot.y};
            own = {p.x + (own.x - p.x) * ls.x, p.y + (own.y - p.y) * ls.y, own.width * ls.x, own.height * ls.y};
            if (own.width < 0) {
                own.x += own.width;
                own.width = -own.width;
            }
            if (own.height < 0) {
                own.y += own.height;
                own.height = -own.height;
            }
        }
        rect = own;
    }
    return rect;
}

MS_REFLECT(RectTransform, Component) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace ms
