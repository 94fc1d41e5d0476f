#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(CharacterController, Collider) {
    t.field("height", &CharacterController::height);
    t.field("radius", &CharacterController::radius);
    t.field("slopeLimit", &CharacterController::slopeLimit);
    t.field("stepOffset", &CharacterController::stepOffset);
    t.field("skinWidth", &CharacterController::skinWidth);
    t.field("minMoveDistance", &CharacterController::minMoveDistance);
}

using detail::bt;
using detail::ColliderSlot;
using detail::ObjectInfo;
using detail::toVec;

namespace {

struct Hit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{0};
    Vec3 point{0};
};

// Sweeps of the controller's capsule against what it can stand on or bump into: solid colliders
// in layers that collide with its own, never itself or triggers.
struct Sweeper {
    PhysicsWorld::Impl& m;
    const btCollisionObject* self;
    btConvexShape* shape;
    int layer;
    enum class Only { All, Static, Moving } only = Only::All;

    bool blocks(const btCollisionObject* o) const {
        if (o == self || !o->hasContactResponse()) return false;
        int info = o->getUserIndex();
        if (info < 0) return false;
        if (only != Only::All && (ObjectInfo::motion(info) == detail::Motion::Static) != (only == Only::Static))
            return false;
        return (m.ignore[layer] & (1u << ObjectInfo::layer(info))) == 0;
    }
    Sweeper restricted(Only o) const {
        Sweeper s = *this;
        s.only = o;
        return s;
    }

    Hit sweep(const Vec3& from, const Vec3& to) const {
        Hit h;
        Vec3 d = to - from;
        if (glm::dot(d, d) < 1e-12f) return h;
        struct Closest : btCollisionWorld::ConvexResultCallback {
            const Sweeper* s;
            btVector3 dir;
            Hit best;
            bool needsCollision(btBroadphaseProxy* p) const override {
                return s->blocks(static_cast<const btCollisionObject*>(p->m_clientObject));
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
                btVector3 n = normalInWorld
                                  ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // Surfaces it is already leaving do not stop it.
                if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
                if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
                m_closestHitFraction = r.m_hitFraction;
                best.hit = true;
                best.fraction = r.m_hitFraction;
                best.normal = glm::normalize(toVec(n));
                best.point = toVec(r.m_hitPointLocal);
                return r.m_hitFraction;
            }
        } cb;
        cb.s = this;
        cb.dir = bt(glm::normalize(d));
        btTransform a(btQuaternion::getIdentity(), bt(from)), b(btQuaternion::getIdentity(), bt(to));
        m.world.convexSweepTest(shape, a, b, cb);
        return cb.best;
    }

    // The normal of the surface under a contact point. A capsule resting on an edge gets a
    // slanted contact normal, but what it stands on is a face beside the edge: probe both sides
    // and take the flatter face found there.
    Vec3 surfaceNormal(const Vec3& contact, const Vec3& center, const Vec3& fallback) const {
        Vec3 in(center.x - contact.x, 0, center.z - contact.z);
        float len = glm::length(in);
        if (len < 1e-5f) return fallback;
        in *= 0.02f / len;
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            const Sweeper* s;
            Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            bool needsCollision(btBroadphaseProxy* p) const override {
                return s->blocks(static_cast<const btCollisionObject*>(p->m_clientObject));
            }
        };
        Vec3 best = fallback;
        bool found = false;
        for (Vec3 probe : {contact + in, contact - in}) {
            btVector3 from = bt(probe + Vec3(0, 0.1f, 0)), to = bt(probe - Vec3(0, 0.1f, 0));
            Closest cb(from, to);
            cb.s = this;
            m.world.rayTest(from, to, cb);
            if (!cb.hasHit()) continue;
            Vec3 n = glm::normalize(toVec(cb.m_hitNormalWorld));
            if (!found || n.y > best.y) best = n;
            found = true;
        }
        return best;
    }

    // How far the capsule at `pos` must go to leave what it has sunk into, or zero.
    Vec3 overlapPush(btCollisionObject* obj, const Vec3& pos) const {
        obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
        struct Push : btCollisionWorld::ContactResultCallback {
            const Sweeper* s;
            const btCollisionObject* self;
            Vec3 push{0};
            float deepest = 0;
            bool needsCollision(btBroadphaseProxy* p) const override {
                return s->blocks(static_cast<const btCollisionObject*>(p->m_clientObject));
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                float d = cp.getDistance();
                if (d >= -1e-4f) return 0;
                Vec3 n = toVec(cp.m_normalWorldOnB);  // towards w0
                if (w0->getCollisionObject() != self) n = -n;
                push += n * (-d);
                deepest = std::max(deepest, -d);
                return 0;
            }
        } cb;
        cb.s = this;
        cb.self = obj;
        m.world.contactTest(obj, cb);
        if (cb.deepest <= 0) return Vec3(0);
        float len = glm::length(cb.push);
        if (len < 1e-6f) return Vec3(0);
        return cb.push * (std::min(len, cb.deepest * 2) / len);
    }

    // Pushes the capsule at `pos` out of anything it has sunk into. A moving body that walks
    // into it shoves it only as far as static geometry lets it go, sliding along walls, so that
    // being pinned in a corner never carries it into or through a wall.
    Vec3 recover(btCollisionObject* obj, Vec3 pos, float gap) const {
        const Sweeper movers = restricted(Only::Moving), statics = restricted(Only::Static);
        for (int iter = 0; iter < 4; ++iter) {
            Vec3 delta = movers.overlapPush(obj, pos);
            if (glm::dot(delta, delta) < 1e-12f) break;
            Vec3 before = pos;
            for (int slideIter = 0; slideIter < 3; ++slideIter) {
                float dist = glm::length(delta);
                if (dist < 1e-5f) break;
                Hit h = statics.sweep(pos, pos + delta);
                if (!h.hit) {
                    pos += delta;
                    break;
                }
                float travel = std::max(0.0f, h.fraction * dist - gap);
                pos += delta * (travel / dist);
                Vec3 rest = delta * (1 - travel / dist);
                delta = rest - h.normal * glm::dot(rest, h.normal);
            }
            if (glm::distance(pos, before) < 1e-5f) break;  // pinned: it stays where it is
        }
        for (int iter = 0; iter < 4; ++iter) {
            Vec3 push = statics.overlapPush(obj, pos);
            if (glm::dot(push, push) < 1e-12f) break;
            pos += push;
        }
        return pos;
    }
};

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

int CharacterController::move(const Vec3& motion) {
    Transform* t = transform();
    Engine& e = Engine::current();
    float dt = e.inFixedStep() ? e.fixedDeltaTime() : e.deltaTime();
    if (!finite(motion)) return flags_;
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w || !isActiveAndEnabled()) {
        // Nothing to collide with: a plain move.
        t->setPosition(t->position() + motion);
        velocity_ = dt > 0 ? motion / dt : Vec3(0);
        flags_ = CollisionNone;
        return flags_;
    }
    if (glm::length(motion) < minMoveDistance) {
        velocity_ = Vec3(0);
        return flags_;
    }
    PhysicsWorld::Impl& m = w->impl();
    m.sync();
    ColliderSlot* s = slot_;
    if (!s || !s->object) return flags_;
    btCollisionObject* obj = s->object.get();
    ShapeDesc d = shape();
    btCapsuleShape capsule(std::max(d.radius, 1e-3f), 2 * d.halfHeight);
    Sweeper sw{m, obj, &capsule, gameObject()->layer()};

    const float gap = std::clamp(skinWidth * 0.25f, 0.001f, 0.02f);
    const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const Vec3 start = sw.recover(obj, t->position() + d.center, gap);
    int flags = CollisionNone;
    bool landed = false;
    Vec3 landedPoint{0}, landedNormal{0};  // the point it came down on, and the contact's normal
    float landedAt = 0;                    // that point's height

    auto classify = [&](const Vec3& n) {
        if (n.y > 0.05f) flags |= CollisionBelow;
        else if (n.y < -0.05f) flags |= CollisionAbove;
        else flags |= CollisionSides;
    };
    // Moves along `delta`, sliding along what it meets; steep surfaces count as walls.
    auto slide = [&](Vec3& pos, Vec3 delta) {
        for (int iter = 0; iter < 4; ++iter) {
            float dist = glm::length(delta);
            if (dist < 1e-5f) break;
            Hit h = sw.sweep(pos, pos + delta);
            if (!h.hit) {
                pos += delta;
                break;
            }
            float travel = std::max(0.0f, h.fraction * dist - gap);
            pos += delta * (travel / dist);
            flags |= h.normal.y > cosLimit ? CollisionBelow : (h.normal.y < -0.05f ? CollisionAbove : CollisionSides);
            Vec3 n = h.normal;
            if (n.y <= cosLimit) {
                n.y = std::min(n.y, 0.0f);
                float len = glm::length(n);
                if (len > 1e-4f) n /= len;
            }
            Vec3 rest = delta * (1 - travel / dist);
            delta = rest - n * glm::dot(rest, n);
        }
    };
    auto vertical = [&](Vec3& pos, float amount) -> Hit {
        Hit h;
        if (std::abs(amount) < 1e-6f) return h;
        h = sw.sweep(pos, pos + Vec3(0, amount, 0));
        if (!h.hit) {
            pos.y += amount;
            return h;
        }
        float travel = std::max(0.0f, h.fraction * std::abs(amount) - gap);
        pos.y += amount > 0 ? travel : -travel;
        return h;
    };

    auto attempt = [&](float stepUp) {
        flags = CollisionNone;
        landed = false;
        Vec3 pos = start;
        Vec3 horizontal(motion.x, 0, motion.z);
        float rise = std::max(0.0f, motion.y);
        float y0 = pos.y;
        Hit up = vertical(pos, rise + stepUp);
        if (up.hit) classify(up.normal);
        float raised = pos.y - y0;
        float stepPart = raised - std::min(raised, rise);
        slide(pos, horizontal);
        // Sweeps can graze past an edge they start very near; never end a move inside one.
        pos = sw.recover(obj, pos, gap);
        float down = stepPart + std::max(0.0f, -motion.y);
        if (down > 0) {
            Hit h = vertical(pos, -down);
            if (h.hit) {
                classify(h.normal);
                landedPoint = h.point;
                landedNormal = h.normal;
                landed = true;
                landedAt = h.point.y;
            }
        }
        return pos;
    };

    float stepUp = (motion.x != 0 || motion.z != 0) ? std::max(0.0f, stepOffset) : 0.0f;
    Vec3 pos = attempt(stepUp);
    // Stepping up must not carry it up a slope too steep to walk, nor onto a ledge higher than a
    // step; without the step it still slides up walkable slopes.
    // The round bottom would also roll it up onto any edge: what it lands on must be no higher
    // than a step above its feet.
    float feet = start.y - d.halfHeight - d.radius;
    // The face it came down on is looked for (two rays) only for a move that ended higher.
    auto steppedTooFar = [&] {
        if (landed &&
            (sw.surfaceNormal(landedPoint, pos, landedNormal).y <= cosLimit || landedAt > feet + stepUp + gap))
            return true;
        return pos.y > start.y + stepUp + gap;
    };
    if (stepUp > 0 && pos.y > start.y + 1e-4f && steppedTooFar()) pos = attempt(0);
    if (!(flags & CollisionBelow) && motion.y <= 0) {
        // Standing on something within the gap counts as grounded.
        Hit h = sw.sweep(pos, pos - Vec3(0, gap * 2 + 0.005f, 0));
        if (h.hit && h.normal.y > 0.05f) flags |= CollisionBelow;
    }

    Vec3 moved = pos - (t->position() + d.center);
    t->setPosition(pos - d.center);
    obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(pos)));
    m.world.updateSingleAabb(obj);
    s->lastPos = pos;
    s->lastRot = Quat(1, 0, 0, 0);
    velocity_ = dt > 0 ? moved / dt : Vec3(0);
    flags_ = flags;
    return flags_;
}

bool CharacterController::simpleMove(const Vec3& speed) {
    Engine& e = Engine::current();
    float dt = e.inFixedStep() ? e.fixedDeltaTime() : e.deltaTime();
    PhysicsWorld* w = PhysicsWorld::current();
    float g = w ? w->gravity().y : -9.81f;
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    move(Vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    return isGrounded();
}

}  // namespace ms
