/*
 * Turns a collider's own sizes and its object's transform into a scaled shape, and answers
 * geometric questions from that shape. The bounds, closest point and triangle queries each call
 * shape() afresh and then poseOf() to place it in the world, so they follow the transform at once
 * and need no physics world. Enabling and disabling add the collider to the current PhysicsWorld
 * and take it out again, with slot_ telling whether there is anything to remove.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(Collider, ms::Behaviour) {
    t.field("center", &Collider::center);
    t.field("isTrigger", &Collider::isTrigger);
}
MS_REFLECT(BoxCollider, ms::Collider) { t.field("size", &BoxCollider::size); }
MS_REFLECT(SphereCollider, ms::Collider) { t.field("radius", &SphereCollider::radius); }
MS_REFLECT(CapsuleCollider, ms::Collider) {
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

// Points exactly on the border count as inside, and a box with a negative extent contains nothing.
bool Bounds::contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

namespace {
Vec3 absScale(const Collider& c) { return glm::abs(c.transform()->lossyScale()); }

// NaN and infinity become 0 as well as negatives, so a bad field gives an empty size instead of
// spreading through the shape.
float nonNegative(float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; }

// The centre is multiplied by the signed scale, so mirroring an object moves the offset to the
// other side, while sizes use the absolute scale. An axis outside 0 to 2 is clamped.
ShapeDesc capsuleDesc(const Collider& c, float radius, float height, int axis) {
    Vec3 s = absScale(c);
    axis = std::clamp(axis, 0, 2);
    // A capsule's cross-section stays round, so under uneven scale the larger of the two scales
    // across the axis sets the radius.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.center = c.center.get() * c.transform()->lossyScale();
    d.radius = nonNegative(radius) * across;
    // height spans the whole capsule, caps included, while halfHeight covers only the straight
    // part: radius 0.5 and height 2 at scale 1 give 0.5. A height below the diameter gives 0,
    // which leaves a sphere.
    d.halfHeight = std::max(0.0f, nonNegative(height) * s[axis] * 0.5f - d.radius);
    d.axis = axis;
    return d;
}
}  // namespace

ShapeDesc BoxCollider::shape() const {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.center = center.get() * transform()->lossyScale();
    // Taking the absolute value after multiplying keeps extents positive for mirrored objects:
    // size 2 at scale -3 gives 3.
    d.halfExtents = glm::abs(size.get() * transform()->lossyScale()) * 0.5f;
    return d;
}

ShapeDesc SphereCollider::shape() const {
    Vec3 s = absScale(*this);
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.center = center.get() * transform()->lossyScale();
    // A sphere cannot become an ellipsoid, so the largest scale wins: radius 0.5 at scale (1, 3,
    // 2) gives 1.5.
    d.radius = nonNegative(radius) * std::max({s.x, s.y, s.z});
    return d;
}

ShapeDesc CapsuleCollider::shape() const { return capsuleDesc(*this, radius, height, direction); }
// The axis is fixed to y because move() sweeps an unrotated btCapsuleShape, which stands along y.
ShapeDesc CharacterController::shape() const { return capsuleDesc(*this, radius, height, 1); }

Collider::~Collider() {
    // Normally removed in onDisable; this covers objects freed without their callbacks.
    if (slot_)
        if (auto* w = PhysicsWorld::current()) w->removeCollider(this, false);
}

void Collider::onEnable() {
    if (auto* w = PhysicsWorld::current()) w->addCollider(this);
}

void Collider::onDisable() {
    if (!slot_) return;
    if (auto* w = PhysicsWorld::current()) w->removeCollider(this);
}

RigidBody* Collider::attachedRigidbody() const {
    // A character controller reports no body, even when a parent has one.
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    // The nearest body in the world up the hierarchy (enabled, without a world), as the world
    // itself finds it; asked of the components, so that it is right before the next step too.
    bool inWorld = PhysicsWorld::current() != nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        for (RigidBody* b : t->gameObject()->getComponents<RigidBody>())
            if (inWorld ? b->slot_ != nullptr : b->enabled()) return b;
    return nullptr;
}

namespace {
struct Pose {
    Vec3 pos;
    Quat rot;
};
// d.center already includes the scale, so only rotation and position are applied here.
Pose poseOf(const Collider& c, const ShapeDesc& d) {
    Quat r = c.transform()->rotation();
    return {c.transform()->position() + r * d.center, r};
}
Vec3 axisVec(int axis) { return axis == 0 ? kRight : axis == 2 ? kForward : kUp; }
}  // namespace

Bounds Collider::bounds() const {
    ShapeDesc d = shape();
    Pose p = poseOf(*this, d);
    Bounds b;
    b.center = p.pos;
    switch (d.kind) {
        case ShapeKind::Box: {
            glm::mat3 m = glm::mat3_cast(p.rot);
            // With every matrix entry made positive, the product is the furthest reach of any
            // corner along each world axis. A cube of half extent 1 turned 45 degrees about y
            // reaches about 1.41 in x and z.
            glm::mat3 a(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]));
            b.extents = a * d.halfExtents;
            break;
        }
        case ShapeKind::Sphere: b.extents = Vec3(d.radius); break;
        // The reach of the inner segment along each world axis, widened by the radius of the caps.
        case ShapeKind::Capsule: b.extents = glm::abs(p.rot * axisVec(d.axis)) * d.halfHeight + Vec3(d.radius); break;
    }
    return b;
}

Vec3 Collider::closestPoint(const Vec3& point) const {
    ShapeDesc d = shape();
    Pose p = poseOf(*this, d);
    Quat inv = glm::inverse(p.rot);
    // Works in the shape's unscaled local frame, since the sizes already carry the scale. A point
    // inside the shape comes back unchanged.
    Vec3 local = inv * (point - p.pos);
    Vec3 out = local;
    switch (d.kind) {
        case ShapeKind::Box: out = glm::clamp(local, -d.halfExtents, d.halfExtents); break;
        case ShapeKind::Sphere: {
            float len = glm::length(local);
            // Being longer than a radius that is at least 0 also means len is not zero in the
            // division.
            if (len > d.radius) out = local * (d.radius / len);
            break;
        }
        case ShapeKind::Capsule: {
            Vec3 ax = axisVec(d.axis);
            // Nearest point on the capsule's inner segment; from there the test is the same as for
            // a sphere.
            Vec3 seg = ax * std::clamp(glm::dot(local, ax), -d.halfHeight, d.halfHeight);
            Vec3 off = local - seg;
            float len = glm::length(off);
            if (len > d.radius) out = seg + off * (d.radius / len);
            break;
        }
    }
    return p.pos + p.rot * out;
}

void Collider::appendTriangles(std::vector<Vec3>& verts, std::vector<int>& idx) const {
    ShapeDesc d = shape();
    Pose p = poseOf(*this, d);
    // Every shape goes in as a convex hull of points around its centre; triangles are wound so
    // that they face outwards.
    auto addTri = [&](int a, int b, int c) {
        Vec3 n = glm::cross(verts[static_cast<size_t>(b)] - verts[static_cast<size_t>(a)],
                            verts[static_cast<size_t>(c)] - verts[static_cast<size_t>(a)]);
        Vec3 mid =
            (verts[static_cast<size_t>(a)] + verts[static_cast<size_t>(b)] + verts[static_cast<size_t>(c)]) / 3.0f;
        // The shapes are convex around p.pos, so a normal pointing back towards it means the
        // winding is reversed. Callers can therefore pass corners in either order, but the
        // vertices must already be in verts.
        if (glm::dot(n, mid - p.pos) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    // verts may already hold other geometry, so every index is offset by its size on entry.
    int base = static_cast<int>(verts.size());
    if (d.kind == ShapeKind::Box || d.kind == ShapeKind::Capsule) {
        Vec3 h = d.halfExtents;
        if (d.kind == ShapeKind::Capsule) {
            // A capsule goes in as the box that encloses it: radius 0.5 with halfHeight 0.5 along
            // y gives half sizes (0.5, 1, 0.5).
            h = Vec3(d.radius);
            h[d.axis] += d.halfHeight;
        }
        // Bits 0, 1 and 2 of i choose the positive side in x, y and z, so corner 5 is (+x, -y,
        // +z).
        for (int i = 0; i < 8; ++i)
            verts.push_back(p.pos + p.rot * Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
        // Each row goes around the face's edge, so cutting from its first corner to its third
        // gives two triangles that cover it.
        static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        for (auto& f : faces) {
            addTri(base + f[0], base + f[1], base + f[2]);
            addTri(base + f[0], base + f[2], base + f[3]);
        }
        return;
    }
    // Sphere: a coarse latitude/longitude mesh.
    constexpr int kRings = 6, kSegments = 8;
    verts.push_back(p.pos + Vec3(0, d.radius, 0));
    for (int r = 1; r < kRings; ++r) {
        float phi = glm::pi<float>() * static_cast<float>(r) / kRings;
        for (int s = 0; s < kSegments; ++s) {
            float th = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            verts.push_back(p.pos +
                            d.radius * Vec3(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)));
        }
    }
    verts.push_back(p.pos - Vec3(0, d.radius, 0));
    int bottom = static_cast<int>(verts.size()) - 1;
    // Rings 1 to kRings - 1 follow the top pole at base. The modulo closes each ring, so segment 8
    // is segment 0 again.
    auto ring = [&](int r, int s) { return base + 1 + (r - 1) * kSegments + (s % kSegments); };
    for (int s = 0; s < kSegments; ++s) {
        addTri(base, ring(1, s), ring(1, s + 1));
        addTri(bottom, ring(kRings - 1, s), ring(kRings - 1, s + 1));
        for (int r = 1; r < kRings - 1; ++r) {
            addTri(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1));
            addTri(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1));
        }
    }
}

}  // namespace ms
