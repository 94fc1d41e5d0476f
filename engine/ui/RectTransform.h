#pragma once
// The rectangle of a widget, laid out inside its parent's rectangle (or the canvas). Units are
// canvas units: screen pixels divided by the canvas scale factor. Origin bottom-left, y up.
#include "engine/core/GameObject.h"

namespace ms {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    bool operator==(const Rect&) const = default;
};

class Canvas;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor reference point
    Vec2 sizeDelta{100, 100};     // size beyond the anchors' span

    // The rectangle inside a parent rectangle, in the parent's units (no scale applied).
    Rect rectIn(const Rect& parent) const;
    // The rectangle in screen pixels for a screen of the given size, through the parents'
    // rect transforms up to the canvas, with the canvas scale and each level's local scale.
    // Empty (zero size) for a world-space canvas out of the main camera's view.
    Rect screenRect(Vec2 screenSize) const;
    // The canvas this widget is drawn on (nearest in the parents), or null.
    Canvas* canvas() const;
};

}  // namespace ms
