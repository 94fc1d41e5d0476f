// Queries: overlaps, rays and sweeps against the world as the components are now.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "engine/physics/PhysicsInternal.h"

namespace ms {

using detail::BodySlot;
using detail::bt;
using detail::ColliderSlot;
using detail::finite;
using detail::SlotTag;
using detail::toVec;

namespace {

// Where a cast from `origin` along `direction` ends: false for input no cast can take (not
// finite, no direction, no distance). Distances are capped at a million metres.
bool castEnds(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& dist) {
    // Writing the test as !(maxDistance > 0) also turns away NaN, which fails every comparison.
    // Infinity passes here and is capped below.
    if (!finite(origin) || !finite(direction) || !(maxDistance > 0)) return false;
    const float len = glm::length(direction);
    // A direction this short counts as none, which also keeps the division below away from zero.
    if (len < 1e-8f) return false;
    dir = direction / len;
    // The length of `direction` has no effect on the reach: direction (0, 0, 5) with maxDistance
    // 10 gives dir (0, 0, 1) and dist 10. An infinite maxDistance becomes 1e6, so the end point
    // stays finite.
    dist = std::isfinite(maxDistance) ? std::min(maxDistance, 1e6f) : 1e6f;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Impl::passes(const Collider* c, uint32_t mask, bool hitTriggers) const {
    // `slot_` is set only while the collider is registered with the world; removeCollider clears
    // it.
    if (!c || !c->slot_) return false;
    if (!hitTriggers && c->isTrigger) return false;
    int layer = c->gameObject()->layer();
    // The range test has to come before the shift, because shifting a 32-bit value by a negative
    // count or by 32 or more is undefined. Layer 3 passes when the mask holds bit 8 (1 << 3).
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

bool PhysicsWorld::Impl::queryWants(const ColliderSlot* s, uint32_t mask, bool hitTriggers,
                                    const Transform* ignore) const {
    // A null slot is simply unwanted, so callers can hand over what slotOf returns without
    // checking it. `passes` goes before the ancestry test because it rejects a null collider,
    // which that test would dereference.
    return s && passes(s->collider, mask, hitTriggers) && !(ignore && s->collider->transform()->isChildOf(ignore));
}

bool PhysicsWorld::Impl::queryWantsAny(const btCollisionObject* o, uint32_t mask, bool hitTriggers,
                                       const Transform* ignore) const {
    // An object tagged Collider stands for exactly one collider, so slotOf needs no child index
    // and -1 will do.
    if (o->getUserIndex3() == static_cast<int>(SlotTag::Collider))
        return queryWants(slotOf(o, -1), mask, hitTriggers, ignore);
    if (o->getUserIndex3() != static_cast<int>(SlotTag::Body) || !o->getUserPointer()) return false;
    // A body has a single broadphase proxy for all its solid colliders, so one wanted collider is
    // enough to let the whole body through. The others are sorted out hit by hit in
    // addSingleResult. Triggers on the body are not in this list: they have objects of their own.
    const auto& solids = static_cast<const BodySlot*>(o->getUserPointer())->solids;
    return std::any_of(solids.begin(), solids.end(),
                       [&](const ColliderSlot* s) { return queryWants(s, mask, hitTriggers, ignore); });
}

namespace {

// What a ray or sweep counts: a collider passes when its layer is in the mask, it is no trigger
// (unless triggers are wanted) and it is not the caster's own. `proxy` leaves out, before the
// narrow phase, an object none of whose colliders could pass.
struct QueryFilter {
    const PhysicsWorld::Impl* m = nullptr;
    uint32_t mask = 0;
    bool triggers = false;
    const Transform* ignore = nullptr;
    bool wanted(const ColliderSlot* s) const { return m->queryWants(s, mask, triggers, ignore); }
    bool proxy(const btBroadphaseProxy* p) const {
        return m->queryWantsAny(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers, ignore);
    }
};

// A ray from `from` to `to` through everything it meets: nothing is cut short, and `onHit(ray,
// result, normalInWorld, collider)` hears every hit on a collider the filter wants.
template <class OnHit> struct RayHits final : btCollisionWorld::RayResultCallback {
    RayHits(const QueryFilter& f, const btVector3& a, const btVector3& b, OnHit h)
        : filter(f), from(a), to(b), onHit(std::move(h)) {}
    QueryFilter filter;
    btVector3 from, to;
    OnHit onHit;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Bullet's cheap group and mask test runs first; the filter, which may walk all of a
        // body's colliders, runs only if that passes.
        return RayResultCallback::needsCollision(proxy) && filter.proxy(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound shape Bullet reports the child's index in m_triangleIndex, and buildBody
        // numbers childIndex in the same order. With no shape info the index is -1, which slotOf
        // still resolves for a collider's own object or a body with one uncompounded collider.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* s = filter.m->slotOf(r.m_collisionObject, child);
        if (filter.wanted(s)) onHit(*this, r, normalInWorld, s->collider);
        // The fraction is returned as it was, never lowered to this hit's. Lowering it would make
        // Bullet clip the ray there and leave out farther hits, which raycastAll needs, and an
        // unwanted collider in front could hide a wanted one.
        return m_closestHitFraction;
    }
    // The hit `r` reports on `collider`.
    RaycastHit hit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider* collider) const {
        // A normal given in the object's space only needs its rotation applied; the object's
        // position must not be added to a direction.
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.collider = collider;
        h.point = toVec(from.lerp(to, r.m_hitFraction));
        h.normal = glm::normalize(toVec(n));
        h.distance = distance(r);
        return h;
    }
    // The fraction runs from 0 at `from` to 1 at `to`: 0.25 on a 40 m ray is 10 m.
    float distance(const btCollisionWorld::LocalRayResult& r) const { return r.m_hitFraction * (to - from).length(); }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, uint32_t mask, bool hitTriggers) {
    std::vector<Collider*> out;
    // A radius of zero is accepted here and raised to 1e-4 below, so the call acts as a point
    // test; sphereCast refuses it.
    if (!finite(center) || !std::isfinite(radius) || radius < 0) return out;
    Impl& m = *impl_;
    // Applies component and transform changes made since the last sync, so the query sees objects
    // where they are now and not where the last step left them.
    m.sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    // PairFilter takes a negative index to mean an object that is not the world's own.
    probe.setUserIndex(-1);
    struct Collect : btCollisionWorld::ContactResultCallback {
        const Impl* m;
        const btCollisionObject* probe;
        std::vector<ColliderSlot*> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet can report points that are still a small gap apart. Distance is negative when
            // the shapes overlap, so this keeps overlaps and touches within 0.1 mm.
            if (cp.getDistance() > 1e-4f) return 0;
            // Bullet may pass the probe as either of the two objects, so the other object and its
            // child index must be taken from the same side.
            bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            if (ColliderSlot* s = m->slotOf(o, firstIsProbe ? i1 : i0)) found.push_back(s);
            return 0;
        }
    } cb;
    cb.m = &m;
    cb.probe = &probe;
    m.world.contactTest(&probe, cb);
    for (ColliderSlot* s : cb.found)
        if (m.passes(s->collider, mask, hitTriggers)) out.push_back(s->collider);
    // Several contact points can name the same collider. Sorting by sequence puts these repeats
    // side by side, which std::unique requires, and returns the colliders in registration order
    // whatever order Bullet found them in.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->sequence() < b->sequence(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t mask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    Vec3 dir;
    float dist = 0;
    if (!castEnds(origin, direction, maxDistance, dir, dist)) return out;
    Impl& m = *impl_;
    m.sync();
    std::vector<RaycastHit> hits;
    RayHits cb({&m, mask, hitTriggers, nullptr}, bt(origin), bt(origin + dir * dist),
               [&hits](const auto& ray, const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider* c) {
                   hits.push_back(ray.hit(r, normalInWorld, c));
               });
    m.world.rayTest(cb.from, cb.to, cb);
    // Bullet reports hits in no useful order. Sorting by distance, then by registration, makes the
    // result repeatable and lets the loop below keep the first hit it meets for each collider.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->sequence() < b.collider->sequence();
    });
    // One hit per collider: its nearest.
    std::unordered_set<Collider*> seen;
    for (const RaycastHit& h : hits)
        if (seen.insert(h.collider).second) out.push_back(h);
    return out;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                           bool hitTriggers, const Transform* ignore) {
    Vec3 dir;
    float dist = 0;
    if (!castEnds(origin, direction, maxDistance, dir, dist)) return false;
    Impl& m = *impl_;
    m.sync();
    // The first of raycastAll's hits, without gathering them: every hit is seen, and the nearest
    // wins, ties to the collider registered first.
    RaycastHit best;
    RayHits cb({&m, mask, hitTriggers, ignore}, bt(origin), bt(origin + dir * dist),
               [&best](const auto& ray, const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider* c) {
                   const float d = ray.distance(r);
                   // With a best hit at 4 m on sequence 7, another at 4 m on sequence 3 replaces
                   // it, while one on sequence 9 does not. Comparing before building the hit also
                   // saves the normal's work for losers.
                   if (best.collider &&
                       (d > best.distance || (d == best.distance && c->sequence() >= best.collider->sequence())))
                       return;
                   best = ray.hit(r, normalInWorld, c);
               });
    m.world.rayTest(cb.from, cb.to, cb);
    if (!best.collider) return false;
    // `hit` is written only on success; after a miss the caller's value is unchanged.
    hit = best;
    return true;
}

bool PhysicsWorld::raycastFirst(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                                uint32_t mask, bool hitTriggers, const std::function<bool(const Collider*)>& skip) {
    Vec3 dir;
    float dist = 0;
    if (!castEnds(origin, direction, maxDistance, dir, dist)) return false;
    Impl& m = *impl_;
    m.sync();
    RaycastHit best;
    RayHits cb(
        {&m, mask, hitTriggers, nullptr}, bt(origin), bt(origin + dir * dist),
        [&best, &skip](const auto& ray, const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider* c) {
            const float d = ray.distance(r);
            if (best.collider &&
                (d > best.distance || (d == best.distance && c->sequence() >= best.collider->sequence())))
                return;
            // `skip` is asked only about hits that would beat the best so far, in Bullet's order
            // and not by distance, so it may not hear of every collider and may hear of one twice.
            // It must hold a callable, since calling an empty std::function throws, and it must
            // not change the world while the ray test is running.
            if (skip(c)) return;
            best = ray.hit(r, normalInWorld, c);
        });
    m.world.rayTest(cb.from, cb.to, cb);
    if (!best.collider) return false;
    hit = best;
    return true;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                           bool hitTriggers) {
    RaycastHit h;
    return raycast(origin, direction, h, maxDistance, mask, hitTriggers);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, uint32_t mask, bool hitTriggers, const Transform* ignore) {
    Vec3 dir;
    float dist = 0;
    // The radius is tested before castEnds, so `dir` and `dist` are only relied on once all the
    // input is usable.
    if (!std::isfinite(radius) || radius <= 0 || !castEnds(origin, direction, maxDistance, dir, dist)) return false;
    Impl& m = *impl_;
    m.sync();
    struct Closest : btCollisionWorld::ConvexResultCallback {
        QueryFilter filter;
        RaycastHit best;
        float dist = 0;
        // Leaving objects out before the narrow phase matters most here: it is costly for a
        // sphere that starts inside one (the penetration solver runs).
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ConvexResultCallback::needsCollision(proxy) && filter.proxy(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= 0) return m_closestHitFraction;  // already overlapping at the start
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderSlot* s = filter.m->slotOf(r.m_hitCollisionObject, child);
            // Unwanted colliders must be turned away before m_closestHitFraction is lowered below;
            // otherwise one in front would shorten the sweep and hide a wanted collider behind it.
            if (!filter.wanted(s)) return m_closestHitFraction;
            // On equal fractions the hit reported first stays, so ties follow Bullet's order and
            // not the registration order that raycast uses.
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            best.collider = s->collider;
            // Despite its name, Bullet gives m_hitPointLocal in world space for convex sweeps, so
            // it is not transformed as the normal is.
            best.point = toVec(r.m_hitPointLocal);
            best.normal = glm::normalize(toVec(n));
            // This is how far the sphere's centre travels, not the distance to the contact point.
            // A sphere of radius 0.5 sent straight at a wall 10 m away over a 20 m sweep stops at
            // a fraction of about 0.475, so about 9.5 m.
            best.distance = r.m_hitFraction * dist;
            return r.m_hitFraction;
        }
    } cb;
    cb.filter = {&m, mask, hitTriggers, ignore};
    // Must be set before the sweep, because addSingleResult multiplies by it to get the distance.
    cb.dist = dist;
    btSphereShape sphere(radius);
    // Both ends have the same rotation, so the sphere is moved without being turned.
    btTransform from(btQuaternion::getIdentity(), bt(origin));
    btTransform to(btQuaternion::getIdentity(), bt(origin + dir * dist));
    m.world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.best.collider) return false;
    hit = cb.best;
    return true;
}

// ---------------------------------------------------------------- hits and shorthands

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// A hit that was never filled in has no collider, and these shorthands then return null.
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

namespace physics {
std::vector<Collider*> overlapSphere(const Vec3& center, float radius, uint32_t layerMask) {
    auto* w = PhysicsWorld::current();
    // `current` is null when there is no engine or it has no physics module; the query then finds
    // nothing.
    return w ? w->overlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}
bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    auto* w = PhysicsWorld::current();
    // Without a world this returns false before the cast, so `hit` is left as it was.
    return w && w->raycast(origin, direction, hit, maxDistance, layerMask);
}
bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
    auto* w = PhysicsWorld::current();
    return w && w->raycast(origin, direction, maxDistance, layerMask);
}
bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                uint32_t layerMask) {
    auto* w = PhysicsWorld::current();
    return w && w->sphereCast(origin, radius, direction, hit, maxDistance, layerMask);
}
}  // namespace physics

}  // namespace ms
