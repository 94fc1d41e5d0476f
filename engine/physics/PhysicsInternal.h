#pragma once
// Bullet side of the physics module. Included by engine/physics sources only: no engine header
// may show a Bullet type.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace ms::detail {

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }
inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

enum class Motion : int { Static = 0, Kinematic = 1, Dynamic = 2 };

// What the pair filter and the contact scan need, packed in a collision object's user index.
struct ObjectInfo {
    static constexpr int kListens = 1 << 8;
    static int pack(Motion m, bool trigger, int layer) {
        return static_cast<int>(m) | (trigger ? 4 : 0) | ((layer & 31) << 3);
    }
    static Motion motion(int v) { return static_cast<Motion>(v & 3); }
    static bool trigger(int v) { return (v & 4) != 0; }
    static int layer(int v) { return (v >> 3) & 31; }
    // Something on the object hears its contacts (any set bit, for objects not ours).
    static bool listens(int v) { return (v & kListens) != 0; }
    static int withListens(int v, bool on) { return on ? v | kListens : v & ~kListens; }
    // A body's place in the world's list, so that a pass over Bullet's bodies need not look
    // the slot up.
    static constexpr int kIndexShift = 9;
    static size_t index(int v) { return static_cast<size_t>(v) >> kIndexShift; }
    static int withIndex(int v, size_t i) {
        return (v & ((1 << kIndexShift) - 1)) | static_cast<int>(i << kIndexShift);
    }
};

// Kinematic bodies hand their target pose to Bullet through a motion state, so that Bullet
// derives their velocity and pushes dynamic bodies properly.
struct KinematicState : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodySlot;

// Whether an object has anything that may hear contacts (a behaviour that is neither a collider
// nor a body), remembered until its component list changes.
struct ListenerCache {
    const GameObject* object = nullptr;
    uint32_t version = 0;
    bool listens = false;
    // Whether a behaviour of the object may hear trigger stays: as of its components' version
    // and of `unheard` behaviours found not to.
    const GameObject* stayObject = nullptr;
    uint32_t stayVersion = 0;
    uint64_t unheard = 0;
    bool hearsStays = false;
    // The tags of other colliders' objects whose trigger contacts its behaviours hear, and the
    // bit of its own tag (TriggerTags.h), as of `version`.
    uint64_t hears = 0;
    uint64_t tag = 0;
    bool hearsStay(const GameObject* go);
    bool check(const GameObject* go);
};

enum class SlotTag : int { Collider = 1, Body = 2 };

struct ColliderSlot {
    Collider* collider = nullptr;
    BodySlot* body = nullptr;  // owning body, or null when static
    ShapeDesc desc;
    bool isTrigger = false;
    bool isController = false;
    int layer = 0;
    std::shared_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object: static, trigger or controller
    int childIndex = -1;                        // in the body's compound shape
    Vec3 lastPos{0};
    Quat lastRot{1, 0, 0, 0};
    uint64_t seenStamp = 0;  // of its transform, when lastPos was taken
    bool dirty = true;
    size_t index = 0;  // in the world's list
    ObjectId id;       // the collider's id, for safe delivery
    ListenerCache ownListener, bodyListener;
    // Contacts are kept and delivered only for pairs where a side listens.
    bool listens();
    bool listening = false;  // listens(), as of the last refresh
    // A behaviour of its object or its body's may hear trigger stays (none ignores them all).
    bool hearsStay();
    // Trigger hearing, as the pair filter reads it: the tags heard on its side, and its own.
    uint64_t hears = 0, tags = 0;
    // Brings hears and tags up to date; true when either gained a tag.
    bool refreshHearing();
};

struct BodySlot {
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::shared_ptr<btCollisionShape> shape;  // compound, or the single collider's own shape
    std::vector<ColliderSlot*> solids;        // in compound child order
    KinematicState motion;
    Vec3 lastPos{0};
    Quat lastRot{1, 0, 0, 0};
    uint64_t seenStamp = 0;  // of its transform, when lastPos was taken
    // Some other slot with a pose of its own (a trigger, a controller, a body) moves with it.
    bool hasDependents = true;
    Vec3 preVelocity{0};  // before the step, for relative velocities
    // Configuration last applied, to notice changes made to the fields.
    float mass = -1, drag = -1, angularDrag = -1, friction = -1, bounciness = -1;
    bool isKinematic = false, useGravity = true, freezeRotation = false;
    int constraints = 0, layer = 0;
    bool dirty = true;
    bool inWorld = false;
    size_t index = 0;
    // Trigger hearing of its solids together.
    uint64_t hears = 0, tags = 0;
};

// A pair of colliders touching (or overlapping, for triggers) after a step; a.seq < b.seq.
struct Pair {
    uint64_t key = 0;
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    bool trigger = false;
    Vec3 point{0};
    Vec3 normal{0};  // pointing towards a
};

enum class EventKind { Enter, Stay, Exit };

// A contact callback waiting to be delivered; ids, so that anything removed by an earlier
// callback is skipped safely.
struct ContactEvent {
    EventKind kind = EventKind::Enter;
    bool trigger = false;
    ObjectId collider[2], object[2], bodyObject[2], body[2];
    Vec3 point{0}, normal{0}, relativeVelocity{0};
};

}  // namespace ms::detail

namespace ms {

struct PhysicsWorld::Impl {
    struct PairFilter : btOverlapFilterCallback {
        const uint32_t* ignore = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    uint32_t ignore[kLayerCount] = {};

    std::vector<std::unique_ptr<detail::ColliderSlot>> colliders;
    std::vector<std::unique_ptr<detail::BodySlot>> bodies;
    std::vector<detail::Pair> pairs;  // sorted by key
    uint64_t nextSequence = 1;
    bool structureDirty = false;
    bool delivering = false;
    // Field writes and component changes already looked at: with nothing new, the per-step
    // comparison of every collider and body is skipped.
    uint64_t seenWrites = ~uint64_t{0};
    uint64_t seenComponents = ~uint64_t{0};
    bool listenersStale = true;
    // Trigger hearing is up to date with this component change (or stale, to ask every behaviour).
    uint64_t seenHearing = ~uint64_t{0};
    bool hearingStale = false;
    // The latest transform change the poses were compared after; posesStale forces a pass.
    uint64_t seenClock = 0;
    bool posesStale = true;
    // The colliders with objects of their own, in the order of `colliders`, with the transform
    // each follows and the stamp last seen of it: the pose pass reads this list alone for the
    // many that did not move. Rebuilt when a collider or its object comes or goes.
    struct Posed {
        const Transform* transform;
        detail::ColliderSlot* slot;
        uint64_t seenStamp;
    };
    std::vector<Posed> posed;
    bool posedStale = true;
    std::vector<uint8_t> moved;  // per body index: Bullet moved it in this step
    std::vector<detail::BodySlot*> kinematics;

    Impl();
    ~Impl();
    void sync();
    bool checkChanges();
    bool rebuild();
    void findDependents();
    void syncPoses();
    void buildOwnObject(detail::ColliderSlot& c);
    void buildBody(detail::BodySlot& b);
    void removeOwnObject(detail::ColliderSlot& c);
    void removeBodyObject(detail::BodySlot& b);
    detail::BodySlot* ownerOf(Collider* c) const;
    detail::ColliderSlot* slotOf(const btCollisionObject* o, int childIndex) const;
    void wakeAround(const btVector3& min, const btVector3& max);
    void refreshListeners();
    void refreshHearing();
    // Adds the pairs the filter now admits between `o` and whatever its box meets.
    void admitPairs(btCollisionObject* o);
    void markAwake(bool beforeStep);
    void writeBack();
    void collectContacts();
    void dropPairs(detail::ColliderSlot* s, bool deliverExits);
    detail::ContactEvent makeEvent(detail::EventKind kind, const detail::Pair& p) const;
    void deliver(const detail::ContactEvent& e);
    void refilter();
    bool passes(const Collider* c, uint32_t mask, bool hitTriggers) const;
    // Whether a query counts a collider: it passes, and is not `ignore` or under it.
    bool queryWants(const detail::ColliderSlot* s, uint32_t mask, bool hitTriggers, const Transform* ignore) const;
    // Whether any collider of a Bullet object could count; a query leaves the others out before
    // their narrow phase.
    bool queryWantsAny(const btCollisionObject* o, uint32_t mask, bool hitTriggers, const Transform* ignore) const;
};

}  // namespace ms
