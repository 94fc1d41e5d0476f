/*
 * Works out the screen rectangle of a canvas and the pixels per canvas unit. Screen-space modes
 * take the whole screen and scaleFactor; world space is projected through the main camera.
 * Enabling and disabling keep the list behind all() current.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace ms {

const std::vector<Canvas*>& Canvas::all() { return liveObjects<Canvas>(); }
void Canvas::onEnable() { listLive(this); }
void Canvas::onDisable() { unlistLive(this); }

float Canvas::scaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 1 and -1, so scale 1, where a plain average gives 1.25.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::rootRect(Vec2 screen, Rect& rect, float& scale) const {
    if (renderMode != CanvasRenderMode::WorldSpace) {
        rect = {0, 0, screen.x, screen.y};
        scale = scaleFactor(screen);
        return true;
    }
    Camera* cam = Camera::main();
    if (!cam || screen.y <= 0) return false;
    const Transform* t = gameObject()->transform();
    Vec3 p = cam->worldToScreenPoint(t->position(), screen);
    // Written as a negation so that a NaN depth is refused too.
    if (!(p.z > cam->nearClipPlane)) return false;
    // With a height of 1000 pixels, orthographic size 5 gives 100 pixels per metre, as does a 90
    // degree view at depth 5.
    float pixelsPerMetre = cam->orthographic ? screen.y / (2 * std::max(cam->orthographicSize, 1e-4f))
                                             : screen.y / (2 * p.z * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
    Vec3 s = t->lossyScale();
    scale = pixelsPerMetre * std::abs(s.x);
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    if (auto* rt = getComponent<RectTransform>()) {
        size = rt->sizeDelta;
        pivot = rt->pivot;
    }
    Vec2 px{size.x * pixelsPerMetre * std::abs(s.x), size.y * pixelsPerMetre * std::abs(s.y)};
    // The pivot lands on the projected point: 200 pixels wide, pivot 0.5 and p.x 500 start at 400.
    rect = {p.x - px.x * pivot.x, p.y - px.y * pivot.y, px.x, px.y};
    // On false, rect and scale may already be overwritten.
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(scale);
}

MS_ENUM(CanvasRenderMode, {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera}, {"WorldSpace", CanvasRenderMode::WorldSpace});

MS_REFLECT(Canvas, Behaviour) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("navigation", &Canvas::navigation);
}

}  // namespace ms
