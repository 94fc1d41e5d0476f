// The world: components registered with it, the Bullet objects built for them, kept in step with
// their transforms, and the step itself. Contacts are in PhysicsContacts.cpp, queries in
// PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace ms {

using detail::BodySlot;
using detail::bt;
using detail::ColliderSlot;
using detail::finite;
using detail::Motion;
using detail::ObjectInfo;
using detail::Pair;
using detail::SlotTag;
using detail::toQuat;
using detail::toVec;

namespace {

constexpr float kPoseEpsilon = 1e-6f;

// Tells a real move from rounding noise. Distance is compared squared, so the limit is a millionth
// of a unit. The absolute value of the quaternion dot is used because q and -q are the same
// rotation: a pose whose quaternion merely changed sign has a dot near -1 and still counts as
// equal.
bool samePose(const Vec3& p, const Quat& q, const Vec3& lp, const Quat& lq) {
    Vec3 d = p - lp;
    if (glm::dot(d, d) > kPoseEpsilon * kPoseEpsilon) return false;
    return std::abs(glm::dot(q, lq)) > 1.0f - 1e-7f;
}

// Turns a resolved shape into a new Bullet shape, centred on its own origin; the centre offset of
// the description is not in it and is applied by colliderPose. Sizes below kMin, negative ones
// included, are raised to kMin.
std::shared_ptr<btCollisionShape> makeShape(const ShapeDesc& d) {
    constexpr float kMin = 1e-3f;  // Bullet misbehaves with degenerate shapes
    switch (d.kind) {
        case ShapeKind::Box: {
            btVector3 h(std::max(d.halfExtents.x, kMin), std::max(d.halfExtents.y, kMin),
                        std::max(d.halfExtents.z, kMin));
            auto s = std::make_shared<btBoxShape>(h);
            // Keep the margin inside thin boxes, so their faces stay where they are.
            s->setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
            return s;
        }
        case ShapeKind::Sphere: return std::make_shared<btSphereShape>(std::max(d.radius, kMin));
        case ShapeKind::Capsule: {
            // Bullet's capsule height is the distance between the centres of the two end spheres,
            // without the caps. A radius of 0.5 and halfHeight of 0.5 give h = 1 and a capsule 2
            // long overall; halfHeight 0 gives a sphere-like capsule, which is allowed.
            float r = std::max(d.radius, kMin), h = 2 * std::max(d.halfHeight, 0.0f);
            if (d.axis == 0) return std::make_shared<btCapsuleShapeX>(r, h);
            if (d.axis == 2) return std::make_shared<btCapsuleShapeZ>(r, h);
            return std::make_shared<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

// Unity-style drag (v / (1 + drag dt) per step) as Bullet's damping ((1 - d)^dt).
float dampingFor(float drag) {
    // Zero, negative and NaN drag all mean no damping.
    if (!(drag > 0)) return 0;
    constexpr float dt = static_cast<float>(Engine::kFixedDelta);
    // Solves (1 - d)^dt = 1 / (1 + drag dt) for d. With a step of 0.02 and drag 5, one step should
    // keep 1 / 1.1 of the velocity; d = 1 - (1 / 1.1)^50, about 0.991, and Bullet's (1 - d)^0.02
    // gives 1 / 1.1 back. This holds for steps of kFixedDelta; another step length would match
    // only roughly.
    float d = 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(d, 0.0f, 1.0f);
}

// Pose of a collider's shape: its object's pose with the centre offset applied. A character
// controller's capsule stays upright whatever its object's rotation.
void colliderPose(const Collider& c, const ShapeDesc& d, Vec3& pos, Quat& rot, bool upright = false) {
    // Only position and rotation are read from the transform, because the description already has
    // the scale in its sizes and centre. Applying scale here too would count it twice.
    const Transform* t = c.transform();
    if (upright) {
        rot = Quat(1, 0, 0, 0);
        pos = t->position() + d.center;
        return;
    }
    rot = t->rotation();
    pos = t->position() + rot * d.center;
}

// Frees slot `i` in constant time: the last slot moves into its place and learns its new index.
template <class Slot> void swapRemove(std::vector<std::unique_ptr<Slot>>& v, size_t i) {
    // Slots are held by unique_ptr, so the moved slot keeps its address and the pointers to it
    // stay good; only its index changes. Freeing the last slot works as well: it swaps with
    // itself. Whoever stores the index elsewhere must update it, as removeBody does for the Bullet
    // user index.
    std::swap(v[i], v.back());
    v[i]->index = i;
    v.pop_back();
}

}  // namespace

// ---------------------------------------------------------------- pair filter

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    int ia = a->getUserIndex(), ib = b->getUserIndex();
    if (ia < 0 || ib < 0)  // not one of ours (a query probe): the default rule
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    Motion ma = ObjectInfo::motion(ia), mb = ObjectInfo::motion(ib);
    bool ta = ObjectInfo::trigger(ia), tb = ObjectInfo::trigger(ib);
    // Something must move under physics: static pairs never meet, and kinematic things only
    // meet static or kinematic ones through a trigger.
    if (ma == Motion::Static && mb == Motion::Static) return false;
    if (ma != Motion::Dynamic && mb != Motion::Dynamic && !ta && !tb) return false;
    if (ignore[ObjectInfo::layer(ia)] & (1u << ObjectInfo::layer(ib))) return false;
    // The parts of one body do not meet each other.
    if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
    // A trigger pair only sends callbacks: it is left out when no behaviour of either side hears
    // the other side's tag (TriggerTags.h).
    if (ta || tb) {
        auto hearing = [](const btCollisionObject* o, uint64_t& hears, uint64_t& tags) {
            if (o->getUserIndex3() == static_cast<int>(SlotTag::Collider)) {
                const auto* c = static_cast<const ColliderSlot*>(o->getUserPointer());
                hears = c->hears;
                tags = c->tags;
            } else if (o->getUserIndex3() == static_cast<int>(SlotTag::Body)) {
                const auto* s = static_cast<const BodySlot*>(o->getUserPointer());
                hears = s->hears;
                tags = s->tags;
            } else {
                hears = tags = ~uint64_t{0};
            }
        };
        uint64_t hearsA, tagsA, hearsB, tagsB;
        hearing(a, hearsA, tagsA);
        hearing(b, hearsB, tagsB);
        if ((hearsA & tagsB) == 0 && (hearsB & tagsA) == 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------- world

PhysicsWorld::Impl::Impl() {
    // The filter points at the matrix and does not copy it, so rule changes are seen at the next
    // question. Pairs that were already let in are another matter; see refilter().
    filter.ignore = ignore;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects' boxes are refreshed when they move, not every step.
    world.setForceUpdateAllAabbs(false);
}

// Bullet objects must leave the world here, while it is whole: the slot lists are declared after
// the world and so are destroyed before it, and the world's own destructor still visits the
// objects it holds. Clearing slot_ makes a later removeBody or removeCollider for that component
// return at once.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        removeBodyObject(*b);
        b->body->slot_ = nullptr;
    }
    for (auto& c : colliders) {
        removeOwnObject(*c);
        c->collider->slot_ = nullptr;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    // Components enabled before the module was added register now.
    if (!Engine::exists()) return;
    // Inactive objects and disabled components are passed over. Whether a body or its colliders
    // register first makes no difference: ownership is not settled here but in rebuild(), when the
    // slots for both exist.
    Engine::current().forEachObject([this](GameObject& g) {
        if (!g.activeInHierarchy()) return true;
        for (auto& comp : g.components()) {
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->enabled()) addBody(b);
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->enabled()) addCollider(c);
        }
        return true;
    });
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::current() {
    if (!Engine::exists()) return nullptr;
    return Engine::current().module<PhysicsWorld>();
}

Vec3 PhysicsWorld::gravity() const { return toVec(impl_->world.getGravity()); }

void PhysicsWorld::setGravity(const Vec3& g) {
    // A vector with a NaN or infinite part is dropped and the old gravity stays, since it would
    // spread into the velocity of each falling body.
    if (!finite(g)) return;
    impl_->world.setGravity(bt(g));
    // Bullet's setGravity passes the new value only to bodies that are awake. This loop reaches
    // the sleeping ones too and wakes them, so that a settled pile reacts when gravity turns.
    // Bodies not built yet get the world's gravity when they are added.
    for (auto& b : impl_->bodies)
        if (b->rb && b->body->useGravity && !b->body->isKinematic) {
            b->rb->setGravity(bt(g));
            b->rb->activate();
        }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    uint32_t before = impl_->ignore[a];
    if (ignore) {
        // The matrix is kept symmetric. Ignoring layers 3 and 5 sets bit 5 in row 3 (value 32) and
        // bit 3 in row 5 (value 8). With a equal to b, both lines set the same bit, and the layer
        // no longer meets itself.
        impl_->ignore[a] |= 1u << b;
        impl_->ignore[b] |= 1u << a;
    } else {
        impl_->ignore[a] &= ~(1u << b);
        impl_->ignore[b] &= ~(1u << a);
    }
    // Row a alone shows whether anything changed, thanks to the symmetry. Setting a rule that is
    // already in force skips the refilter, which visits every object in the world.
    if (before != impl_->ignore[a]) impl_->refilter();
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->ignore[a] & (1u << b)) != 0;
}

void PhysicsWorld::Impl::refilter() {
    // Existing pairs were admitted under the old matrix: make the broadphase ask again.
    auto& objs = world.getCollisionObjectArray();
    // Refreshing recreates the object's broadphase entry, and its old pairs and contacts go with
    // it. A pair that is now ignored is thus missing from the next contact scan, which reports its
    // exit.
    for (int i = 0; i < objs.size(); ++i) world.refreshBroadphaseProxy(objs[i]);
}

void PhysicsWorld::triggerTagsChanged() { impl_->hearingStale = true; }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::addCollider(Collider* c) {
    if (c->slot_) return;
    auto s = std::make_unique<ColliderSlot>();
    s->collider = c;
    s->id = c->id();
    s->isController = dynamic_cast<CharacterController*>(c) != nullptr;
    // The number is given once and survives disabling and enabling, so a collider keeps its place
    // in result and callback order. Numbers start at 1; zero means not yet registered.
    if (c->sequence_ == 0) c->sequence_ = impl_->nextSequence++;
    s->index = impl_->colliders.size();
    c->slot_ = s.get();
    impl_->colliders.push_back(std::move(s));
    // No Bullet object is made here. The slot starts dirty, and this flag makes the next sync()
    // run rebuild(), which finds the owner and builds the shape; several registrations in a row
    // cost one rebuild.
    impl_->structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider* c, bool deliverExits) {
    ColliderSlot* s = c->slot_;
    if (!s) return;
    impl_->dropPairs(s, deliverExits);
    if (!c->slot_) return;  // an exit callback removed it already
    impl_->removeOwnObject(*s);
    if (s->body) {
        std::erase(s->body->solids, s);
        s->body->dirty = true;
    }
    c->slot_ = nullptr;
    swapRemove(impl_->colliders, s->index);
    impl_->posedStale = true;  // the list follows the colliders' order
    impl_->structureDirty = true;
}

// Only marks the slot; the owner, shape and Bullet object are worked out again at the next sync().
void PhysicsWorld::colliderChanged(Collider* c) {
    if (!c->slot_) return;
    c->slot_->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::addBody(RigidBody* b) {
    if (b->slot_) return;
    auto s = std::make_unique<BodySlot>();
    s->body = b;
    // Bodies and colliders draw from the same counter, so a body's number is not shared with a
    // collider. The body's number also marks its own triggers in the pair filter.
    if (b->sequence_ == 0) b->sequence_ = impl_->nextSequence++;
    s->index = impl_->bodies.size();
    b->slot_ = s.get();
    impl_->bodies.push_back(std::move(s));
    // Colliders below it may now belong to it.
    for (Collider* c : b->gameObject()->getComponentsInChildren<Collider>())
        if (c->slot_) c->slot_->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::removeBody(RigidBody* b, bool deliverExits) {
    BodySlot* s = b->slot_;
    if (!s) return;
    if (s->rb) {
        // The velocities go back into the component, so that buildBody can start from them if the
        // body is enabled again. The component holds degrees per second, Bullet radians. A body
        // that was never built has no Bullet velocity, and its fields stay as they are.
        b->velocity_ = toVec(s->rb->getLinearVelocity());
        b->angularVelocity_ = glm::degrees(toVec(s->rb->getAngularVelocity()));
    }
    // Its colliders' contacts end; they come back as static ones if they still touch.
    std::vector<ColliderSlot*> owned;
    // The list is gathered before the first callback, because a callback may add or remove
    // colliders and so disturb the vector being walked.
    for (auto& c : impl_->colliders)
        if (c->body == s) owned.push_back(c.get());
    for (ColliderSlot* c : owned) {
        impl_->dropPairs(c, deliverExits);
        // An exit callback may have removed this very body, which frees s; nothing after this may
        // touch it then.
        if (!b->slot_) return;
    }
    // Walks the list afresh, since callbacks may have changed it. Each collider is cut loose and
    // marked dirty, so that the rebuild finds it another body further up or makes it static.
    // Triggers lose their own Bullet object now, since it points to this body's number.
    for (auto& c : impl_->colliders)
        if (c->body == s) {
            impl_->removeOwnObject(*c);
            c->body = nullptr;
            c->dirty = true;
        }
    impl_->removeBodyObject(*s);
    b->slot_ = nullptr;
    size_t at = s->index;
    swapRemove(impl_->bodies, at);
    // The body moved into the gap carries its list index in its Bullet user index as well. Left
    // stale, markAwake would flag the wrong body and writeBack would miss the one that moved. If
    // the last body was removed, at equals the new size and nothing moved.
    if (at < impl_->bodies.size())
        if (btRigidBody* moved = impl_->bodies[at]->rb.get())
            moved->setUserIndex(ObjectInfo::withIndex(moved->getUserIndex(), at));
    impl_->structureDirty = true;
}

void PhysicsWorld::bodyChanged(RigidBody* b) {
    if (!b->slot_) return;
    b->slot_->dirty = true;
    impl_->structureDirty = true;
}

// ---------------------------------------------------------------- building Bullet objects

BodySlot* PhysicsWorld::Impl::ownerOf(Collider* c) const {
    // A character controller is moved by code and does not join a body, even when one is above it.
    if (dynamic_cast<CharacterController*>(c)) return nullptr;
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (RigidBody* b : t->gameObject()->getComponents<RigidBody>())
            if (b->slot_) return b->slot_;
    return nullptr;
}

void PhysicsWorld::Impl::removeOwnObject(ColliderSlot& c) {
    if (c.object) {
        posedStale = true;
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
}

void PhysicsWorld::Impl::removeBodyObject(BodySlot& b) {
    // Takes the body out of the simulation but keeps the btRigidBody, because buildBody still
    // needs the old one's velocities. The inWorld flag lets this be called twice without harm.
    if (b.rb && b.inWorld) world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::buildOwnObject(ColliderSlot& c) {
    removeOwnObject(c);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape.get());
    Motion m = Motion::Static;
    if (c.isController) m = Motion::Kinematic;
    else if (c.body) m = c.body->body->isKinematic ? Motion::Kinematic : Motion::Dynamic;
    int flags = m == Motion::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    if (m == Motion::Static) o->setActivationState(ISLAND_SLEEPING);
    else o->setActivationState(DISABLE_DEACTIVATION);
    o->setFriction(1);  // statics defer to the body's friction and bounciness (Bullet multiplies them)
    o->setRestitution(1);
    Vec3 p;
    Quat q;
    colliderPose(*c.collider, c.desc, p, q, c.isController);
    o->setWorldTransform(bt(p, q));
    c.lastPos = p;
    c.lastRot = q;
    c.seenStamp = c.collider->transform()->changeStamp();
    posedStale = true;
    o->setUserIndex(ObjectInfo::pack(m, c.isTrigger, c.layer));
    o->setUserIndex2(c.body ? static_cast<int>(c.body->body->sequence_ & 0x7FFFFFFF) : 0);
    o->setUserIndex3(static_cast<int>(SlotTag::Collider));
    o->setUserPointer(&c);
    c.refreshHearing();
    world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    c.object = std::move(o);
}

void PhysicsWorld::Impl::buildBody(BodySlot& s) {
    RigidBody* b = s.body;
    Vec3 v = b->velocity_, w = glm::radians(b->angularVelocity_);
    if (s.rb) {
        v = toVec(s.rb->getLinearVelocity());
        w = toVec(s.rb->getAngularVelocity());
    }
    removeBodyObject(s);

    const Transform* t = b->transform();
    Vec3 bp = t->position();
    Quat bq = t->rotation();
    Quat inv = glm::inverse(bq);

    // One centred collider is used as is; anything else goes in a compound.
    std::shared_ptr<btCollisionShape> shape;
    std::sort(s.solids.begin(), s.solids.end(),
              [](auto* x, auto* y) { return x->collider->sequence() < y->collider->sequence(); });
    auto localOf = [&](ColliderSlot* c) {
        Vec3 p;
        Quat q;
        colliderPose(*c->collider, c->desc, p, q);
        return bt(inv * (p - bp), glm::normalize(inv * q));
    };
    bool single = false;
    if (s.solids.size() == 1) {
        btTransform local = localOf(s.solids[0]);
        single = local.getOrigin().length2() < 1e-10f && std::abs(local.getRotation().getW()) > 1 - 1e-6f;
    }
    auto keep = std::make_shared<std::vector<std::shared_ptr<btCollisionShape>>>();
    if (single) {
        shape = s.solids[0]->shape;
        s.solids[0]->childIndex = -1;
    } else {
        auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(s.solids.size()));
        for (size_t i = 0; i < s.solids.size(); ++i) {
            compound->addChildShape(localOf(s.solids[i]), s.solids[i]->shape.get());
            s.solids[i]->childIndex = static_cast<int>(i);
            keep->push_back(s.solids[i]->shape);
        }
        // The compound keeps its children alive for as long as it lives.
        shape = std::shared_ptr<btCollisionShape>(compound.get(), [compound, keep](btCollisionShape*) {});
    }
    s.shape = shape;

    bool kinematic = b->isKinematic;
    float mass = kinematic ? 0.0f : (b->mass > 1e-4f && std::isfinite(b->mass.get()) ? b->mass.get() : 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (s.solids.empty()) inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else shape->calculateLocalInertia(mass, inertia);
    }
    s.motion.pose = bt(bp, bq);
    btRigidBody::btRigidBodyConstructionInfo info(mass, kinematic ? &s.motion : nullptr, shape.get(), inertia);
    info.m_startWorldTransform = bt(bp, bq);
    info.m_friction = std::max(0.0f, b->friction.get());
    info.m_restitution = std::clamp(b->bounciness.get(), 0.0f, 1.0f);
    info.m_linearDamping = dampingFor(b->drag);
    info.m_angularDamping = dampingFor(b->angularDrag);
    s.rb = std::make_unique<btRigidBody>(info);
    btRigidBody* rb = s.rb.get();
    if (kinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
    }
    if (!b->useGravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int c = b->constraints;
    rb->setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    if (b->freezeRotation) rb->setAngularFactor(0);
    else
        rb->setAngularFactor(
            btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));

    // Continuous collision: a body that moves more than about its own size in a step is swept.
    if (!s.solids.empty()) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        float smallest = std::max(0.005f, std::min({half.x(), half.y(), half.z()}));
        rb->setCcdMotionThreshold(smallest * 0.5f);
        rb->setCcdSweptSphereRadius(smallest * 0.8f);
    }

    int layer = b->gameObject()->layer();
    rb->setUserIndex(ObjectInfo::withIndex(
        ObjectInfo::pack(kinematic ? Motion::Kinematic : Motion::Dynamic, false, layer), s.index));
    rb->setUserIndex2(static_cast<int>(b->sequence_ & 0x7FFFFFFF));
    rb->setUserIndex3(static_cast<int>(SlotTag::Body));
    rb->setUserPointer(&s);
    s.hears = s.tags = 0;
    for (ColliderSlot* c : s.solids) {
        c->refreshHearing();
        s.hears |= c->hears;
        s.tags |= c->tags;
    }
    world.addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b->useGravity) rb->setGravity(btVector3(0, 0, 0));
    s.inWorld = true;
    if (!kinematic) {
        rb->setLinearVelocity(bt(v) * rb->getLinearFactor());
        rb->setAngularVelocity(bt(w) * rb->getAngularFactor());
    }
    s.lastPos = bp;
    s.lastRot = bq;
    s.seenStamp = t->changeStamp();
    s.mass = b->mass;
    s.drag = b->drag;
    s.angularDrag = b->angularDrag;
    s.friction = b->friction;
    s.bounciness = b->bounciness;
    s.isKinematic = b->isKinematic;
    s.useGravity = b->useGravity;
    s.freezeRotation = b->freezeRotation;
    s.constraints = b->constraints;
    s.layer = layer;
    s.dirty = false;
}

// Notices changes made to components' fields, layers and scales since the last sync.
bool PhysicsWorld::Impl::checkChanges() {
    // One counter covers writes to all watched fields, whoever made them. A change of it says only
    // that something was written; the comparisons below find out whether it matters to physics.
    if (WatchedWrites::count() == seenWrites) return false;
    seenWrites = WatchedWrites::count();
    for (auto& cp : colliders) {
        ColliderSlot& c = *cp;
        if (c.dirty) continue;
        const Collider* col = c.collider;
        // Calling shape() resolves the scale again, so a scaled object shows up here as a
        // different description even though no field of the collider changed.
        if (col->isTrigger != c.isTrigger || col->gameObject()->layer() != c.layer || !(col->shape() == c.desc)) {
            c.dirty = true;
            structureDirty = true;
        }
    }
    for (auto& bp : bodies) {
        BodySlot& s = *bp;
        if (s.dirty) continue;
        const RigidBody* b = s.body;
        if (b->mass != s.mass || b->drag != s.drag || b->angularDrag != s.angularDrag || b->friction != s.friction ||
            b->bounciness != s.bounciness || b->isKinematic != s.isKinematic || b->useGravity != s.useGravity ||
            b->freezeRotation != s.freezeRotation || b->constraints != s.constraints ||
            b->gameObject()->layer() != s.layer) {
            s.dirty = true;
            structureDirty = true;
        }
    }
    // True means that something was written, not that a slot became dirty. sync() relies on this
    // to look at the hierarchy again.
    return true;
}

bool PhysicsWorld::Impl::rebuild() {
    if (!structureDirty) return false;
    structureDirty = false;
    listenersStale = true;  // rebuilt objects carry no listener flag yet
    posesStale = true;
    // Colliders go first, because they mark the bodies that gain or lose a solid; the loop over
    // bodies then builds each dirty body once, however many of its colliders changed.
    for (auto& cp : colliders) {
        ColliderSlot& c = *cp;
        if (!c.dirty) continue;
        BodySlot* owner = ownerOf(c.collider);
        // Uses the slot's old trigger state, before it is refreshed below. A box that was solid
        // and is now a trigger still has to leave its body's shape, and a solid that stays is
        // taken out here and put in again further down, so it is not listed twice.
        bool wasSolidOf = c.body && !c.isTrigger;
        // A trigger that stays with its owner was not part of the body's shape, so the body need
        // not be rebuilt for it.
        if (c.body != owner || wasSolidOf) {
            if (c.body) {
                std::erase(c.body->solids, &c);
                c.body->dirty = true;
            }
        }
        removeOwnObject(c);
        c.body = owner;
        c.desc = c.collider->shape();
        c.isTrigger = c.collider->isTrigger;
        c.layer = c.collider->gameObject()->layer();
        c.shape = makeShape(c.desc);
        c.childIndex = -1;
        if (owner && !c.isTrigger) {
            owner->solids.push_back(&c);
            owner->dirty = true;
        } else {
            // Static colliders, triggers and controllers all end here: they have no owner or are
            // not solid.
            buildOwnObject(c);
        }
        c.dirty = false;
    }
    std::vector<BodySlot*> built;
    for (auto& bp : bodies)
        if (bp->dirty) {
            bool wasKinematic = bp->isKinematic;
            bool fresh = !bp->rb;
            buildBody(*bp);
            if (!fresh && wasKinematic != bp->isKinematic) built.push_back(bp.get());
        }
    // Made anew on each rebuild. Removing a body sets structureDirty, so a pointer to a freed slot
    // does not last beyond the next sync(), which comes before markAwake() uses the list.
    kinematics.clear();
    for (auto& bp : bodies)
        if (bp->rb && bp->isKinematic) kinematics.push_back(bp.get());
    if (built.empty()) return true;
    // A kinematic switch changes how the body's triggers are filtered.
    std::sort(built.begin(), built.end());
    for (auto& cp : colliders)
        if (cp->body && cp->object && std::binary_search(built.begin(), built.end(), cp->body)) buildOwnObject(*cp);
    return true;
}

// Marks the bodies that other posed slots move with: their own triggers, and the triggers,
// controllers and bodies below them. Poses written back for other bodies change nothing else.
void PhysicsWorld::Impl::findDependents() {
    for (auto& bp : bodies) bp->hasDependents = false;
    auto markAbove = [](const Transform* t, bool includingSelf) {
        // Goes all the way to the root, since moving any body above moves what hangs below it. A
        // body's own trigger sits on the same object or under it, hence includingSelf; a body is
        // not its own dependent, so it starts from its parent.
        for (t = includingSelf ? t : t->parent(); t; t = t->parent())
            for (RigidBody* b : t->gameObject()->getComponents<RigidBody>())
                if (b->slot_) b->slot_->hasDependents = true;
    };
    for (auto& cp : colliders)
        if (cp->object) markAbove(cp->collider->transform(), true);
    for (auto& bp : bodies) markAbove(bp->body->transform(), false);
}

// Wakes the dynamic bodies whose broadphase boxes meet [mn, mx]: those the broadphase's box
// query would find, by the same test on the same boxes, without walking every static collider's
// box in its trees.
void PhysicsWorld::Impl::wakeAround(const btVector3& mn, const btVector3& mx) {
    const btDbvtVolume bounds = btDbvtVolume::FromMM(mn, mx);
    const auto& dynamic = world.getNonStaticRigidBodies();
    for (int i = 0; i < dynamic.size(); ++i) {
        btRigidBody* rb = dynamic[i];
        const auto* proxy = static_cast<const btDbvtProxy*>(rb->getBroadphaseHandle());
        // Compares with the box stored in the broadphase leaf, which is somewhat larger than the
        // shape. A few bodies that do not quite touch may be woken, which costs little.
        if (!rb->isStaticOrKinematicObject() && proxy && proxy->leaf && Intersect(proxy->leaf->volume, bounds))
            rb->activate();
    }
}

void PhysicsWorld::Impl::syncPoses() {
    if (!posesStale && Transform::latestStamp() == seenClock) return;  // nothing moved anywhere
    posesStale = false;
    if (posedStale) {
        posedStale = false;
        posed.clear();
        for (auto& cp : colliders)
            if (cp->object) posed.push_back({cp->collider->transform(), cp.get(), cp->seenStamp});
    }
    // Static colliders, triggers and controllers follow their objects.
    for (Posed& e : posed) {
        const Transform* t = e.transform;
        if (!t->changedSince(e.seenStamp)) continue;
        ColliderSlot& c = *e.slot;
        e.seenStamp = c.seenStamp = t->changeStamp();
        Vec3 p;
        Quat q;
        colliderPose(*c.collider, c.desc, p, q, c.isController);
        if (samePose(p, q, c.lastPos, c.lastRot)) continue;
        btVector3 oldMin, oldMax;
        c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), oldMin, oldMax);
        c.object->setWorldTransform(bt(p, q));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
        world.updateSingleAabb(c.object.get());
        c.lastPos = p;
        c.lastRot = q;
        if (!c.body && !c.isController) {
            // Bullet does not wake what a moved static object now touches.
            btVector3 mn, mx;
            c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), mn, mx);
            oldMin.setMin(mn);
            oldMax.setMax(mx);
            wakeAround(oldMin, oldMax);
        }
    }
    for (auto& bp : bodies) {
        BodySlot& s = *bp;
        if (!s.rb) continue;
        const Transform* t = s.body->transform();
        if (!t->changedSince(s.seenStamp)) continue;
        s.seenStamp = t->changeStamp();
        Vec3 p = t->position();
        Quat q = t->rotation();
        if (samePose(p, q, s.lastPos, s.lastRot)) continue;
        if (s.isKinematic) {
            s.motion.pose = bt(p, q);
        } else {
            // Code moved a dynamic body: teleport it.
            s.rb->setWorldTransform(bt(p, q));
            s.rb->setInterpolationWorldTransform(s.rb->getWorldTransform());
            s.rb->activate();
            world.updateSingleAabb(s.rb.get());
        }
        s.lastPos = p;
        s.lastRot = q;
    }
    seenClock = Transform::latestStamp();
}

void PhysicsWorld::Impl::sync() {
    bool written = checkChanges();  // a new parent is written too
    refreshHearing();
    if (rebuild() || written) findDependents();
    syncPoses();
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }

// ---------------------------------------------------------------- stepping

void PhysicsWorld::physicsStep(float dt) {
    Impl& m = *impl_;
    m.sync();
    m.markAwake(true);
    // With 0 substeps Bullet takes dt as one step and does not split or save up time; the caller
    // is to pass the engine's fixed step, for which the damping was worked out.
    m.world.stepSimulation(dt, 0);
    m.markAwake(false);
    m.writeBack();
    // Controllers and triggers on bodies follow at the next sync; contacts now.
    m.collectContacts();
    afterStep_.emit(dt);
}

// Notes the dynamic bodies Bullet moves in a step: those awake before it and those awake after
// it. Before the step it also keeps the velocities that contacts report, of these and of the
// kinematic bodies. Sleeping bodies are not looked at, so a settled pile costs nothing here.
void PhysicsWorld::Impl::markAwake(bool beforeStep) {
    // writeBack() clears the flags it handled, so between steps they are all zero and only a
    // changed number of bodies calls for a new array.
    if (moved.size() != bodies.size()) moved.assign(bodies.size(), 0);
    if (beforeStep)
        for (BodySlot* s : kinematics) s->preVelocity = toVec(s->rb->getLinearVelocity());
    auto& all = world.getNonStaticRigidBodies();
    for (int i = 0; i < all.size(); ++i) {
        btRigidBody* rb = all[i];
        // A body can be awake on one side of the step only: one that falls asleep is seen by the
        // first call, one that is hit and wakes by the second. Both moved and need their pose
        // written.
        if (!rb->isActive() || rb->isStaticOrKinematicObject()) continue;
        moved[ObjectInfo::index(rb->getUserIndex())] = 1;
        if (beforeStep) static_cast<BodySlot*>(rb->getUserPointer())->preVelocity = toVec(rb->getLinearVelocity());
    }
}

// Dynamic bodies that moved write their pose back, in the world's order of bodies. The poses
// they write are their own, so the next sync need not compare them, unless something else moves
// with them.
void PhysicsWorld::Impl::writeBack() {
    // Tells whether the transforms are still as the last syncPoses() saw them. If code has moved
    // something since, the clock must not be advanced, or that move would be overlooked.
    bool ownWritesOnly = !posesStale && Transform::latestStamp() == seenClock;
    for (size_t i = 0; i < moved.size(); ++i) {
        if (!moved[i]) continue;
        moved[i] = 0;
        BodySlot& s = *bodies[i];
        const btTransform& tr = s.rb->getWorldTransform();
        Transform* t = s.body->transform();
        t->setPositionAndRotation(toVec(tr.getOrigin()), toQuat(tr.getRotation()));
        // Read back from the transform and not taken from Bullet: under a parent the value goes
        // through the parent's pose and may come back slightly rounded, and syncPoses() compares
        // against this same source.
        s.lastPos = t->position();
        s.lastRot = t->rotation();
        s.seenStamp = t->changeStamp();
        ownWritesOnly = ownWritesOnly && !s.hasDependents;
        // A body that fell asleep keeps the velocity it has now (Bullet zeroes it) until it wakes.
        if (!s.rb->isActive()) s.preVelocity = toVec(s.rb->getLinearVelocity());
    }
    // Lets the next syncPoses() return at once. If 200 loose crates fall and nothing else moves,
    // none is compared again; one crate with a trigger on it has dependents, and the full pass
    // then runs so that the trigger follows.
    if (ownWritesOnly) seenClock = Transform::latestStamp();
}

// Finds the collider behind a Bullet object. An own object points at its collider's slot and the
// child index plays no part; a body needs the index of the child hit, unless its single solid is
// used without a compound. Null means no collider of ours can be named, and callers have to expect
// that.
ColliderSlot* PhysicsWorld::Impl::slotOf(const btCollisionObject* o, int childIndex) const {
    void* p = o->getUserPointer();
    if (!p) return nullptr;
    if (o->getUserIndex3() == static_cast<int>(SlotTag::Collider)) return static_cast<ColliderSlot*>(p);
    if (o->getUserIndex3() != static_cast<int>(SlotTag::Body)) return nullptr;
    auto* b = static_cast<BodySlot*>(p);
    if (b->solids.empty()) return nullptr;
    if (b->solids.size() == 1 && b->solids[0]->childIndex < 0) return b->solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[static_cast<size_t>(childIndex)];
}

}  // namespace ms
