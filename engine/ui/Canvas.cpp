#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace ms {

namespace {
std::vector<Canvas*>& live() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

const std::vector<Canvas*>& Canvas::all() { return live(); }
void Canvas::onEnable() { live().push_back(this); }
void Canvas::onDisable() { std::erase(live(), this); }

float Canvas::scaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

MS_ENUM(CanvasRenderMode, {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}, {"WorldSpace", CanvasRenderMode::WorldSpace});

MS_REFLECT(Canvas, Behaviour) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace ms
