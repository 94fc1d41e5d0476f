#pragma once
// Colliders: box, sphere and capsule shapes on an object. A collider belongs to the nearest
// enabled RigidBody on its object or a parent; without one it is static and follows its object
// when code moves it. Triggers report overlaps (onTriggerEnter/Stay/Exit) instead of colliding.
// Fields may be changed at any time; the change takes effect at the next physics step or query.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Watched.h"

namespace ms {

class RigidBody;
class PhysicsWorld;
namespace detail {
struct ColliderSlot;
}

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half sizes
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool contains(const Vec3& p) const;
};

enum class ShapeKind { Box, Sphere, Capsule };

// Resolved shape of a collider in its object's space, scale applied.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0};        // in the object's space, scaled
    Vec3 halfExtents{0};   // box
    float radius = 0;      // sphere, capsule
    float halfHeight = 0;  // capsule: half the length of the straight part
    int axis = 1;          // capsule: 0 = X, 1 = Y, 2 = Z
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Behaviour {
public:
    // Watched: the physics world rebuilds a shape only after such a field was written.
    Watched<Vec3> center{Vec3(0)};
    Watched<bool> isTrigger = false;

    ~Collider() override;

    // The rigid body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // World-space bounding box of the shape.
    Bounds bounds() const;
    // The point on (or in) the shape nearest to `p`; `p` itself when it is inside.
    Vec3 closestPoint(const Vec3& p) const;
    // The shape with the object's scale applied, in the object's space.
    virtual ShapeDesc shape() const = 0;
    // A triangle mesh of the shape in world space (for the navigation mesh builder).
    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;
    // Registration order with the physics world; the order of query results and callbacks.
    uint64_t sequence() const { return sequence_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    friend struct detail::ColliderSlot;
    detail::ColliderSlot* slot_ = nullptr;
    uint64_t sequence_ = 0;
};

class BoxCollider : public Collider {
public:
    Watched<Vec3> size{Vec3(1)};
    ShapeDesc shape() const override;
};

class SphereCollider : public Collider {
public:
    Watched<float> radius = 0.5f;
    ShapeDesc shape() const override;
};

class CapsuleCollider : public Collider {
public:
    Watched<float> radius = 0.5f;
    Watched<float> height = 2;
    Watched<int> direction = 1;  // 0 = X, 1 = Y, 2 = Z
    ShapeDesc shape() const override;
};

}  // namespace ms
