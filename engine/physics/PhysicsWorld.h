#pragma once
// The physics module: rigid bodies, colliders, character controllers and queries, on Bullet.
// Add it once per engine (engine.addModule<ms::PhysicsWorld>()); components register with it
// when they are enabled. Each physics step it
//   1. brings Bullet up to date with the components (new/changed colliders, static colliders and
//      kinematic bodies that code moved, teleported dynamic bodies),
//   2. runs one Bullet step,
//   3. writes dynamic bodies' poses back to their transforms,
//   4. delivers contact callbacks in a stable order (collider registration order), then tells
//      its after-step subscribers (the particle systems that collide step there).
// Units: metres, seconds, kilograms, degrees. No Bullet type shows in this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace ms {

class Collider;
class RigidBody;
class CharacterController;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kLayerCount = 32;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    RigidBody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The module of the running engine, or null when it has none.
    static PhysicsWorld* current();

    void physicsStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // Layers whose colliders pass through each other (and are not reported).
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    // Queries see the components as they are now: pending changes and moved transforms are
    // applied first. Trigger colliders are included unless `hitTriggers` is false.
    // Every enabled collider whose shape overlaps the sphere, in registration order.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = true);
    // The closest hit along the ray within maxDistance (raycastAll's first), leaving out the
    // colliders of `ignore` and its children; false when nothing is hit.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                 uint32_t layerMask = kAllLayers, bool hitTriggers = true, const Transform* ignore = nullptr);
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f, uint32_t layerMask = kAllLayers,
                 bool hitTriggers = true);
    // The first of raycastAll's hits that `skip` does not leave out, without gathering them all.
    bool raycastFirst(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      bool hitTriggers, const std::function<bool(const Collider*)>& skip);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                       uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    // Sweeps a sphere of `radius` from origin along direction; colliders the sphere already
    // overlaps at the start are not reported (use overlapSphere for those), nor those of
    // `ignore` and its children (the caster's own body, say).
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                    uint32_t layerMask = kAllLayers, bool hitTriggers = true, const Transform* ignore = nullptr);

    // Asks every behaviour again, at the next step, which trigger contacts it hears: for a
    // TriggerTags behaviour whose answer changed (engine/physics/TriggerTags.h).
    void triggerTagsChanged();

    // Applies pending component changes and moved transforms now (queries do it themselves).
    void syncTransforms();

    // Counts, for tools and tests.
    int colliderCount() const;
    int bodyCount() const;

    // Called with the step's length after each step's contact callbacks, for what simulates
    // alongside the bodies. A subscription made with an owner ends with its owner.
    Signal<float>& afterStep() { return afterStep_; }

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;
    void addCollider(Collider* c);
    void removeCollider(Collider* c, bool deliverExits = true);
    void colliderChanged(Collider* c);
    void addBody(RigidBody* b);
    void removeBody(RigidBody* b, bool deliverExits = true);
    void bodyChanged(RigidBody* b);

    std::unique_ptr<Impl> impl_;
    Signal<float> afterStep_;
};

// Shorthands for behaviours; they do nothing (and find nothing) without a physics module.
namespace physics {
std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask = kAllLayers);
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
             uint32_t layerMask = kAllLayers);
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f, uint32_t layerMask = kAllLayers);
bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                uint32_t layerMask = kAllLayers);
}  // namespace physics

}  // namespace ms
