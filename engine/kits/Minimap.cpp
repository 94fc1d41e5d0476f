/*
 * Projects world positions into a square view around a target and lists the markers to draw there.
 * Centre and yaw are read live from the target, while lateUpdate keeps a copy that takes over when
 * there is no target. The static marker functions change flags on a MinimapMarker, and markers()
 * reads those flags each time it builds its list.
 */
#include "engine/kits/Minimap.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(MinimapMarker, Behaviour) {
    t.field("color", &MinimapMarker::color);
    t.field("icon", &MinimapMarker::icon);
    t.field("size", &MinimapMarker::size);
    t.field("visible", &MinimapMarker::visible);
}

MS_REFLECT(Minimap, Behaviour) {
    t.field("target", &Minimap::target);
    t.field("viewSize", &Minimap::viewSize);
    t.field("rotateWithTarget", &Minimap::rotateWithTarget);
}

Minimap* Minimap::main() {
    if (!Engine::exists()) return nullptr;
    return Engine::current().findObjectOfType<Minimap>();
}

// Without a target the view stays at the last remembered centre, so the map does not jump to the
// origin when its target goes away.
Vec3 Minimap::viewCenter() const { return target ? target->position() : center_; }

float Minimap::viewYaw() const {
    if (!rotateWithTarget) return 0;
    return target ? target->eulerAngles().y : yaw_;
}

// Must run while the target still exists for the fallback to be useful. With no target, both calls
// return the stored values and nothing changes.
void Minimap::lateUpdate() {
    center_ = viewCenter();
    yaw_ = viewYaw();
}

Vec2 Minimap::mapPoint(const Vec3& world) const {
    Vec3 d = world - viewCenter();
    float yaw = glm::radians(viewYaw());
    // Into the view's frame: undo the view's yaw so its "up" is the target's facing.
    float c = std::cos(yaw), s = std::sin(yaw);
    // For example, at yaw 90 a point 10 m along +x gives right 0 and forward 10; with viewSize 80
    // it lands at (0, 0.25).
    float right = d.x * c - d.z * s;
    float forward = d.x * s + d.z * c;
    // A zero or negative viewSize falls back to a half-width of 1, which avoids dividing by zero
    // or mirroring the map.
    float half = viewSize > 0 ? viewSize / 2 : 1;
    return Vec2(right / half, forward / half);
}

std::vector<MinimapMarkerView> Minimap::markers() const {
    std::vector<MinimapMarkerView> out;
    if (!Engine::exists()) return out;
    for (MinimapMarker* m : activeComponentsOf(markerHolders_, Engine::current())) {
        // The removed_ test matters because a removed component lives on until the end of the
        // frame.
        if (m->removed_ || !m->visible || !m->enabled()) continue;
        MinimapMarkerView v;
        v.object = m->gameObject();
        v.worldPosition = m->transform()->position();
        v.mapPosition = mapPoint(v.worldPosition);
        // The view is tested as a square, edges included. Markers outside it are still listed,
        // with inView false.
        v.inView = std::abs(v.mapPosition.x) <= 1 && std::abs(v.mapPosition.y) <= 1;
        v.color = m->color;
        v.icon = m->icon;
        v.size = m->size;
        out.push_back(std::move(v));
    }
    return out;
}

// Skips markers already removed, so a fresh marker added in the same frame is found, and
// showMarker cannot bring back a removed one.
MinimapMarker* Minimap::markerOf(GameObject& go) {
    for (MinimapMarker* m : go.getComponentsInChildren<MinimapMarker>(true))
        if (!m->removed_) return m;
    return nullptr;
}

bool Minimap::showMarker(GameObject& go) {
    MinimapMarker* m = markerOf(go);
    if (!m) return false;
    m->visible = true;
    return true;
}

bool Minimap::hideMarker(GameObject& go) {
    MinimapMarker* m = markerOf(go);
    if (!m) return false;
    m->visible = false;
    return true;
}

bool Minimap::removeMarker(GameObject& go) {
    MinimapMarker* m = markerOf(go);
    if (!m) return false;
    m->removed_ = true;
    m->visible = false;
    engine().destroy(m);
    return true;
}

}  // namespace ms
