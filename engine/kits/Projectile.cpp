/*
 * Flies a shot forward in fixed steps, finds what it meets and deals damage once. Each step ages
 * the shot, steers it if homing, and then searches the path ahead before moving. Physics contact
 * callbacks are a second way to reach hit(), and spent_ keeps the two from both counting. Every
 * flight that ends here goes through Despawn(), which picks between pool and destruction.
 * fireRay() is a separate instant shot that shares the ownership test and the damage call.
 */
#include "engine/kits/Projectile.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/kits/ObjectPool.h"
#include "engine/kits/ProjectileLauncher.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(Projectile, Behaviour) {
    t.field("speed", &Projectile::speed);
    t.field("lifetime", &Projectile::lifetime);
    t.field("damage", &Projectile::damage);
    t.field("radius", &Projectile::radius);
    t.field("homing", &Projectile::homing);
    t.field("turnSpeed", &Projectile::turnSpeed);
    t.field("target", &Projectile::target);
    t.field("owner", &Projectile::owner);
    t.field("hitMask", &Projectile::hitMask);
    t.field("hitTriggers", &Projectile::hitTriggers);
    t.field("hitEffect", &Projectile::hitEffect);
    t.field("hitEffectLifetime", &Projectile::hitEffectLifetime);
    t.op("Despawn", &Projectile::Despawn);
}

namespace {

// A collider belongs to root through its own transform or through its rigid body's, which also
// covers shapes attached to a body elsewhere in the hierarchy.
bool within(const Collider* c, const GameObject* root) {
    if (!c || !root) return false;
    if (c->transform()->isChildOf(root->transform())) return true;
    if (RigidBody* rb = c->attachedRigidbody()) return rb->transform()->isChildOf(root->transform());
    return false;
}

// Turns `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    // The absolute value is needed because q and -q are the same rotation. The min below keeps
    // rounding from pushing acos past 1, which would give NaN.
    float d = std::abs(glm::dot(from, to));
    float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    // A 90 degree gap with 3.6 degrees allowed gives a blend factor of 0.04.
    return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

// ---------------------------------------------------------------- Projectile

void Projectile::onEnable() {
    // Pooled copies are enabled again for each shot, so the state of the last flight has to be
    // cleared here.
    age_ = 0;
    spent_ = false;
}

// While the launcher exists its switch decides along with the projectile's own flag; once it is
// gone, that flag alone does.
bool Projectile::steering() const {
    if (!homing || !target) return false;
    if (ProjectileLauncher* l = launcher.get()) return l->homing;
    return true;
}

void Projectile::Despawn() {
    spent_ = true;
    if (ObjectPool* p = pool.get(); p && p->owns(gameObject())) p->release(gameObject());
    else engine().destroy(gameObject());
}

void Projectile::hit(Collider& collider, const Vec3& point) {
    // Set before damage is applied, so a contact callback raised meanwhile cannot score a second
    // hit.
    spent_ = true;
    transform()->setPosition(point);
    Quat rot = transform()->rotation();
    DamageRecord record{damage, owner};
    applyDamage(collider, record);
    if (hitEffect) {
        GameObject* fx = engine().instantiate(*hitEffect, point, rot);
        // With hitEffectLifetime at 0 or below no removal is scheduled, and the effect must end
        // itself.
        if (hitEffectLifetime > 0) engine().destroy(fx, hitEffectLifetime);
    }
    Despawn();
}

void Projectile::fixedUpdate() {
    if (spent_) return;
    float dt = engine().fixedDeltaTime();
    age_ += dt;
    // A lifetime of 0 or less means the shot never expires by age.
    if (lifetime > 0 && age_ >= lifetime) {
        Despawn();
        return;
    }
    Transform* tr = transform();
    if (steering()) {
        Vec3 to = target->position() - tr->position();
        if (glm::length(to) > 1e-4f) tr->setRotation(rotateTowards(tr->rotation(), lookRotation(to), turnSpeed * dt));
    }
    Vec3 from = tr->position();
    Vec3 dir = tr->forward();
    // At 40 m/s and a 0.02 s step this is 0.8 m. A negative speed counts as standing still, and
    // the search below is then skipped.
    float dist = std::max(0.0f, speed) * dt;
    uint32_t mask = static_cast<uint32_t>(hitMask);
    GameObject* self = gameObject();
    GameObject* shooter = owner.get();
    auto skip = [&](const Collider* c) { return !c || within(c, self) || within(c, shooter); };

    if (PhysicsWorld* world = PhysicsWorld::current(); world && dist > 0) {
        // Asks for all hits because the shooter's own colliders may come first and must be passed
        // over. The first one left is taken, so this relies on the hits being ordered by distance.
        for (auto& h : world->raycastAll(from, dir, dist + radius, mask, hitTriggers)) {
            if (skip(h.collider)) continue;
            hit(*h.collider, h.point);
            // Leave at once after a hit: the object may already be back in its pool and must not
            // be moved.
            return;
        }
        // A ray misses what it starts inside or only grazes at its end; a small sphere where the
        // step ends catches those.
        Vec3 to = from + dir * dist;
        for (Collider* c : world->overlapSphere(to, radius > 0 ? radius : 0.02f, mask, hitTriggers)) {
            if (skip(c)) continue;
            hit(*c, c->closestPoint(to));
            return;
        }
    }
    tr->setPosition(from + dir * dist);
}

void Projectile::onCollisionEnter(const Collision& c) {
    if (spent_ || !c.collider || within(c.collider, owner.get())) return;
    hit(*c.collider, c.point);
}

void Projectile::onTriggerEnter(Collider* other) {
    if (spent_ || !other || !hitTriggers || within(other, owner.get()) || within(other, gameObject())) return;
    // A trigger callback brings no contact point, so the projectile's own position stands in.
    hit(*other, transform()->position());
}

// ---------------------------------------------------------------- rays

GameObject* fireRay(const Vec3& origin, const Vec3& direction, float maxDistance, const DamageRecord& record,
                    int layerMask) {
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) return nullptr;
    for (auto& h : world->raycastAll(origin, direction, maxDistance, static_cast<uint32_t>(layerMask), false)) {
        if (!h.collider || within(h.collider, record.Owner.get())) continue;
        // Read before the damage is dealt, since applyDamage may lead to the collider's removal.
        GameObject* hitObject = h.collider->gameObject();
        applyDamage(*h.collider, record);
        return hitObject;
    }
    return nullptr;
}

}  // namespace ms
