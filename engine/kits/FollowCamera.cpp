#include "engine/kits/FollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(FollowCamera, Behaviour) {
    t.field("target", &FollowCamera::target);
    t.field("targets", &FollowCamera::targets);
    t.field("distance", &FollowCamera::distance);
    t.field("height", &FollowCamera::height);
    t.field("lookHeight", &FollowCamera::lookHeight);
    t.field("followSharpness", &FollowCamera::followSharpness);
    t.field("followPitch", &FollowCamera::followPitch);
    t.field("avoidWalls", &FollowCamera::avoidWalls);
    t.field("wallMargin", &FollowCamera::wallMargin);
    t.field("zoomSharpness", &FollowCamera::zoomSharpness);
    t.op("Snap", &FollowCamera::Snap);
    t.op("ZoomTo", &FollowCamera::ZoomTo);
}
MS_REFLECT(VehicleCamera, FollowCamera) {}
MS_REFLECT(FlightCamera, FollowCamera) {}

namespace {
Quat heading(const Transform& t, bool withPitch) {
    if (withPitch) return t.rotation();
    Vec3 f = t.forward();
    f.y = 0;
    return glm::length(f) > 1e-5f ? lookRotation(f) : Quat(1, 0, 0, 0);
}
}  // namespace

Transform* FollowCamera::followed() const {
    for (auto& t : targets)
        if (t && t->gameObject()->activeInHierarchy()) return t.get();
    return target.get();
}

Vec3 FollowCamera::lookPoint(const Transform& t) const {
    return t.position() + heading(t, followPitch) * Vec3(0, lookHeight, 0);
}

Vec3 FollowCamera::desiredPosition() const {
    Transform* t = followed();
    if (!t) return transform()->position();
    Quat q = heading(*t, followPitch);
    return t->position() + q * Vec3(0, height * zoom_, -distance * zoom_);
}

Vec3 FollowCamera::clearOfWalls(const Transform& t, const Vec3& wanted) const {
    PhysicsWorld* world = avoidWalls ? PhysicsWorld::current() : nullptr;
    if (!world) return wanted;
    Vec3 from = lookPoint(t);
    Vec3 ray = wanted - from;
    float len = glm::length(ray);
    if (len < 1e-4f) return wanted;
    Vec3 dir = ray / len;
    float keep = len;
    // A thin ray finds walls straight behind; a sphere as wide as the lens also finds the edge of
    // a crate or a doorway that the ray slips past but the view would cut through.
    // The followed form's own colliders are no wall.
    RaycastHit hit;
    if (world->raycast(from, dir, hit, len + wallMargin, kAllLayers, false, &t))
        keep = std::min(keep, std::max(0.0f, hit.distance - wallMargin));
    // The sweep starts inside the followed form, so its colliders are left out of it.
    if (world->sphereCast(from, kLensRadius, dir, hit, keep, kAllLayers, false, &t))
        keep = std::min(keep, std::max(0.0f, hit.distance));
    return keep < len ? from + dir * keep : wanted;
}

void FollowCamera::Snap() {
    zoom_ = zoomTarget_;
    Transform* t = followed();
    if (!t) return;
    transform()->setPosition(clearOfWalls(*t, desiredPosition()));
    transform()->lookAt(lookPoint(*t), followPitch ? t->up() : kUp);
}

void FollowCamera::ZoomTo(float factor) {
    if (std::isfinite(factor) && factor > 0) zoomTarget_ = factor;
}

void FollowCamera::lateUpdate() {
    float dt = deltaTime();
    zoom_ += (zoomTarget_ - zoom_) * (zoomSharpness > 0 ? 1 - std::exp(-zoomSharpness * dt) : 1.0f);
    Transform* t = followed();
    if (!t) return;
    float k = followSharpness > 0 ? 1 - std::exp(-followSharpness * dt) : 1;
    Vec3 p = transform()->position();
    Vec3 eased = p + (desiredPosition() - p) * k;
    // Walls win over easing: the rig never sits behind one, whatever it was doing.
    transform()->setPosition(clearOfWalls(*t, eased));
    transform()->lookAt(lookPoint(*t), followPitch ? t->up() : kUp);
}

}  // namespace ms
