// Physics step cost through the engine against raw Bullet on the same scene: dynamic spheres
// and boxes dropped onto a ground with 200 trigger volumes that nothing hears (so neither side
// makes pairs with them), the same shapes and solver settings on both sides. Each size is timed while the bodies fall ("moving") and once the pile has come
// to rest ("settled"), where the engine's own per-step work shows most. After the benchmarks the
// program steps both scenes in turn, state for state, and prints one line per case:
//   physics step ratio engine/raw at N bodies, moving: R
//
// Then a scene as a level has it, again through the engine and on raw Bullet doing the same work:
// bodies and kinematic movers whose behaviours hear their collisions, trigger zones that hear
// what enters, stays and leaves, a character controller walking round, and particles that collide
// and report what they hit. On the raw side the same listeners are plain counters fed from
// Bullet's manifolds, the walker is a capsule swept along its move and down (through triggers),
// and each particle casts a ray a step; it makes the engine's pairs and gives its statics and
// movers the engine's friction. It prints
//   physics step ratio engine/raw, level-like: R
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/EngineTypes.h"

namespace {

// triggerPosition lays these out as 20 columns by 10 rows, so changing the count means changing
// the 20 and the 10 there too.
constexpr int kTriggers = 200;
constexpr float kDt = 0.02f;

// Where body i and trigger j go; both scenes use these.
ms::Vec3 bodyPosition(int i, int n) {
    // The smallest square grid that holds n bodies: 500 gives side 23, 5000 gives side 71. Cells
    // are 1.6 apart and bodies are 1 wide, so none overlap at the start.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float x = (static_cast<float>(i % side) - side * 0.5f) * 1.6f;
    float z = (static_cast<float>(i / side) - side * 0.5f) * 1.6f;
    // Three starting heights by index: 0.6, 1.9 and 3.2. With a half size of 0.5, the lowest
    // bodies begin 0.1 above the ground, whose top is at y = 0.
    return {x, 0.6f + static_cast<float>(i % 3) * 1.3f, z};
}
ms::Vec3 triggerPosition(int j, int n) {
    // Uses the same side as bodyPosition, so the zones spread over the area the bodies cover. For
    // n = 500 the span is 36.8, which puts zones 1.84 apart in x and 3.68 apart in z. Being 2 high
    // and centred at y = 1, they stand on the ground and bodies fall into them.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float span = side * 1.6f;
    float x = (static_cast<float>(j % 20) / 20.0f - 0.5f) * span;
    float z = (static_cast<float>(j / 20) / 10.0f - 0.5f) * span;
    return {x, 1, z};
}
bool isSphere(int i) { return i % 2 == 0; }

// The engine's conversion of drag to Bullet damping, for the default angular drag.
float angularDamping() { return 1.0f - std::pow(1.0f / (1.0f + 0.05f * kDt), 1.0f / kDt); }

struct EngineScene {
    ms::Engine engine;
    // The initialiser uses engine, so engine has to stay declared above it.
    ms::PhysicsWorld* world = engine.addModule<ms::PhysicsWorld>();
    explicit EngineScene(int n) {
        auto* g = engine.createObject("Ground")->addComponent<ms::BoxCollider>();
        g->transform()->setPosition({0, -0.5f, 0});
        // Full sizes here, half extents in RawScene: {1000, 1, 1000} matches btVector3(500, 0.5,
        // 500). The two must be changed together.
        g->size = {1000, 1, 1000};
        for (int j = 0; j < kTriggers; ++j) {
            auto* t = engine.createObject("Zone")->addComponent<ms::BoxCollider>();
            t->transform()->setPosition(triggerPosition(j, n));
            t->size = {2, 2, 2};
            t->isTrigger = true;
        }
        for (int i = 0; i < n; ++i) {
            ms::GameObject* go = engine.createObject("Body");
            go->transform()->setPosition(bodyPosition(i, n));
            if (isSphere(i)) go->addComponent<ms::SphereCollider>()->radius = 0.5f;
            else go->addComponent<ms::BoxCollider>()->size = {1, 1, 1};
            // The body keeps the engine's default settings. RawScene has to spell out its own
            // mass, friction and damping, so a changed default there would make the two scenes
            // drift apart.
            go->addComponent<ms::RigidBody>();
        }
        world->syncTransforms();
    }
    // Runs a whole engine frame, not just the physics module, so whatever else the engine does in
    // a frame counts towards its side of the ratio.
    void step() { engine.runFrame(kDt); }
};

// Nothing hears the trigger volumes of the first scene: the engine makes no pairs with them, and
// neither does the raw side.
struct SolidPairs : btOverlapFilterCallback {
    // Once a filter callback is set, Bullet no longer makes its own group and mask test, so the
    // test is repeated here before the check on contact response. Without it the static objects
    // would pair with each other. A zone has no contact response, so it is refused against
    // everything.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) && a->hasContactResponse() &&
               b->hasContactResponse();
    }
};

// The order of the members matters. The world is built from pointers to the four objects above it,
// so they must be constructed first and destroyed last. Shapes, filter and objects come after the
// world and die before it, which is why the destructor takes the objects out first.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape sphere{0.5f};
    btBoxShape cube{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape ground{btVector3(500, 0.5f, 500)};
    btBoxShape zone{btVector3(1, 1, 1)};
    SolidPairs pairs;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawScene(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The broadphase looks for overlapping pairs as soon as an object is added, so the filter
        // has to be in place before the first addStatic or addRigidBody.
        world.getPairCache()->setOverlapFilterCallback(&pairs);
        // Bullet then refreshes the bounds of active objects only. The ground and the zones are
        // put to sleep in addStatic, so they cost nothing here on each step.
        world.setForceUpdateAllAabbs(false);
        // Setting the margin of a box leaves its outer size as built; only the core inside the
        // margin changes.
        cube.setMargin(0.04f);
        ground.setMargin(0.04f);
        zone.setMargin(0.04f);
        addStatic(&ground, {0, -0.5f, 0}, false);
        for (int j = 0; j < kTriggers; ++j) addStatic(&zone, triggerPosition(j, n), true);
        for (int i = 0; i < n; ++i) {
            // The cast gives both branches of the conditional one pointer type. All bodies share
            // these two shapes, so a change to a shape reaches every body that uses it.
            btCollisionShape* shape = isSphere(i) ? static_cast<btCollisionShape*>(&sphere) : &cube;
            btVector3 inertia;
            // For mass 1 this gives about 0.1 on each axis for the sphere and 0.167 for the cube.
            // Left out, inertia would be passed on uninitialised.
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            ms::Vec3 p = bodyPosition(i, n);
            // There is no motion state, so the body takes its starting place from this field.
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            // Bullet multiplies the friction of the two sides: 0.6 against the ground's 1 stays
            // 0.6, while body on body gives 0.36.
            info.m_friction = 0.6f;
            info.m_restitution = 0;
            info.m_linearDamping = 0;
            // Bullet scales the spin by (1 - damping)^dt each step. The value is about 0.0488, and
            // 0.9512^0.02 is about 0.999, the same factor as 1 / (1 + 0.05 * kDt).
            info.m_angularDamping = angularDamping();
            auto rb = std::make_unique<btRigidBody>(info);
            // A body that moves more than 0.25 in one step, that is faster than 12.5 units a
            // second, is swept as a sphere of radius 0.4 so that it does not pass through things.
            // A free fall from the top starting height reaches only about 7.3.
            rb->setCcdMotionThreshold(0.25f);
            rb->setCcdSweptSphereRadius(0.4f);
            world.addRigidBody(rb.get());
            // The world keeps a plain pointer to the body. Moving the unique_ptr, or growing the
            // vector, leaves the body at its address.
            bodies.push_back(std::move(rb));
        }
    }
    void addStatic(btCollisionShape* shape, ms::Vec3 p, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        // Asleep from the start: together with setForceUpdateAllAabbs(false) this keeps the object
        // out of the bounds update on each step. Its bounds are set when it is added, so anything
        // moved later would need them refreshed by hand.
        o->setActivationState(ISLAND_SLEEPING);
        o->setFriction(1);
        o->setRestitution(1);
        // The mask leaves out the static group, so by the test in SolidPairs two static objects
        // never form a pair.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    // The world holds plain pointers to objects that are destroyed before it, so they are taken
    // out while both still exist.
    ~RawScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    // With zero substeps allowed, Bullet takes exactly one step of kDt, with no time carried over
    // and no interpolation.
    void step() { world.stepSimulation(kDt, 0); }
};

// Five steps are 0.1 seconds. The lowest bodies need about 0.14 seconds to reach the ground, so
// timing starts while all are still in the air and goes on through the landings.
constexpr int kWarmup = 5;
// Steps after which the pile lies still and its islands sleep (Bullet waits two seconds).
constexpr int kSettle = 400;

template <class Scene> void stepBench(benchmark::State& state) {
    // Building the scene and the warm-up steps stay outside the state loop and are not timed. Each
    // run builds its own scene, so no run inherits a pile from another.
    Scene scene(static_cast<int>(state.range(0)));
    int warmup = state.range(1) ? kSettle : kWarmup;
    for (int i = 0; i < warmup; ++i) scene.step();
    for (auto _ : state) scene.step();
}
void engineStep(benchmark::State& state) { stepBench<EngineScene>(state); }
void rawStep(benchmark::State& state) { stepBench<RawScene>(state); }
// Second argument: 0 moving, 1 settled.
BENCHMARK(engineStep)->ArgsProduct({{500, 5000}, {0, 1}})->Iterations(100)->Unit(benchmark::kMillisecond);
// The iteration count is fixed because the scene changes as it is stepped. If the library chose
// the count, the two sides would be timed over different stretches of the fall; 100 steps are the
// same two simulated seconds for both.
BENCHMARK(rawStep)->ArgsProduct({{500, 5000}, {0, 1}})->Iterations(100)->Unit(benchmark::kMillisecond);

// Both scenes step in turn, so that load on the machine falls on both alike; they move through
// the same states, step for step.
double ratio(int n, int warmup, int steps) {
    EngineScene e(n);
    RawScene r(n);
    for (int i = 0; i < warmup; ++i) {
        e.step();
        r.step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration te{}, tr{};
    for (int i = 0; i < steps; ++i) {
        auto t0 = Clock::now();
        e.step();
        // One reading ends the engine's share and starts the raw one, so no time between the two
        // is lost or counted twice.
        auto t1 = Clock::now();
        r.step();
        auto t2 = Clock::now();
        te += t1 - t0;
        tr += t2 - t1;
    }
    // A ratio of the summed times, not a mean of ratios per step, so costly steps weigh more. For
    // example, 300 ms against 200 ms gives 1.50; above 1 the engine is the slower side.
    return std::chrono::duration<double>(te).count() / std::chrono::duration<double>(tr).count();
}

// ---------------------------------------------------------------- a level-like scene

constexpr int kLevelBodies = 150, kZones = 30, kMovers = 20, kWalls = 20, kEmitters = 3;
// At 40 a second and two seconds of life an emitter can have about 80 particles alive. Falling
// from height 6 at speed 8, most meet something after roughly 0.6 seconds, long before they
// expire.
constexpr float kEmitRate = 40, kParticleLife = 2, kParticleSpeed = 8;

// A grid of 15 columns, with the height changing by row: 0.6, 2.0, 3.4 and then again from 0.6.
// The 150 bodies fill ten rows.
ms::Vec3 levelBody(int i) {
    return {static_cast<float>(i % 15) * 2.2f - 16, 0.6f + static_cast<float>((i / 15) % 3) * 1.4f,
            static_cast<float>(i / 15) * 2.2f - 10};
}
ms::Vec3 zonePos(int j) { return {static_cast<float>(j % 6) * 6 - 15, 1, static_cast<float>(j / 6) * 6 - 12}; }
// Two lines of ten walls at x = -30 and x = 30. Walls are 5 long and 6 apart, which leaves gaps of
// 1.
ms::Vec3 wallPos(int k) { return {k < 10 ? -30.f : 30.f, 1.5f, static_cast<float>(k % 10) * 6 - 27}; }
// The position depends on the index and step number alone, so both sides follow the same path
// without sharing state. Each mover sways 3 units either way along x, with m as its phase so that
// they do not move in unison.
ms::Vec3 moverPos(int m, int step) {
    const float t = static_cast<float>(step) * kDt;
    return {static_cast<float>(m % 5) * 8 - 16 + 3 * std::sin(t * 1.3f + static_cast<float>(m)), 0.5f,
            static_cast<float>(m / 5) * 8 - 12};
}
// A step of 0.08 units whose direction turns by one radian a second. Unhindered, the walker goes
// round a circle of radius 4 in about 314 steps.
ms::Vec3 walkerMove(int step) {
    const float t = static_cast<float>(step) * kDt;
    return ms::Vec3(std::cos(t), 0, std::sin(t)) * (4.f * kDt);
}
ms::Vec3 emitterPos(int e) { return {static_cast<float>(e) * 10 - 10, 6, 8}; }

int gHeard = 0;  // every callback either side sends, so that none is left out as unused

// One listener serves every kind of object. It overrides no callback for a collision that goes on,
// only for a trigger that does, and RawLevel::step reports the same set.
class Hears : public ms::Behaviour {
public:
    void onCollisionEnter(const ms::Collision&) override { ++gHeard; }
    void onCollisionExit(const ms::Collision&) override { ++gHeard; }
    void onTriggerEnter(ms::Collider*) override { ++gHeard; }
    void onTriggerStay(ms::Collider*) override { ++gHeard; }
    void onTriggerExit(ms::Collider*) override { ++gHeard; }
    void onParticleCollision(ms::GameObject*) override { ++gHeard; }
};

class Mover : public ms::Behaviour {
public:
    int index = 0, step = 0;
    // Counts up before use, so the first update goes to step 1. RawLevel::step does the same with
    // its own counter, and the constructors place the movers at step 0.
    void fixedUpdate() override { transform()->setPosition(moverPos(index, ++step)); }
};

class Walker : public ms::Behaviour {
public:
    ms::CharacterController* cc = nullptr;
    int step = 0;
    // The downward part is the same small amount, about 0.0039, on every step; it does not build
    // up into a falling speed. cc must be set before the first update.
    void fixedUpdate() override { cc->move(walkerMove(++step) + ms::Vec3(0, -9.81f * kDt * kDt, 0)); }
};

struct EngineLevel {
    ms::Engine engine;
    ms::PhysicsWorld* world = engine.addModule<ms::PhysicsWorld>();
    EngineLevel() {
        auto* g = engine.createObject("Ground")->addComponent<ms::BoxCollider>();
        g->transform()->setPosition({0, -0.5f, 0});
        g->size = {200, 1, 200};
        for (int k = 0; k < kWalls; ++k) {
            auto* w = engine.createObject("Wall")->addComponent<ms::BoxCollider>();
            w->transform()->setPosition(wallPos(k));
            w->size = {1, 3, 5};
        }
        for (int j = 0; j < kZones; ++j) {
            ms::GameObject* go = engine.createObject("Zone");
            go->transform()->setPosition(zonePos(j));
            auto* t = go->addComponent<ms::BoxCollider>();
            t->size = {2, 2, 2};
            t->isTrigger = true;
            go->addComponent<Hears>();
        }
        for (int i = 0; i < kLevelBodies; ++i) {
            ms::GameObject* go = engine.createObject("Body");
            go->transform()->setPosition(levelBody(i));
            if (isSphere(i)) go->addComponent<ms::SphereCollider>()->radius = 0.5f;
            else go->addComponent<ms::BoxCollider>()->size = {1, 1, 1};
            go->addComponent<ms::RigidBody>();
            go->addComponent<Hears>();
        }
        for (int m = 0; m < kMovers; ++m) {
            ms::GameObject* go = engine.createObject("Mover");
            go->transform()->setPosition(moverPos(m, 0));
            go->addComponent<ms::BoxCollider>()->size = {2, 1, 2};
            go->addComponent<ms::RigidBody>()->isKinematic = true;
            go->addComponent<Hears>();
            go->addComponent<Mover>()->index = m;
        }
        ms::GameObject* walker = engine.createObject("Walker");
        walker->transform()->setPosition({0, 1.1f, 14});
        auto* cc = walker->addComponent<ms::CharacterController>();
        walker->addComponent<Hears>();
        walker->addComponent<Walker>()->cc = cc;
        for (int e = 0; e < kEmitters; ++e) {
            ms::GameObject* go = engine.createObject("Sparks");
            go->transform()->setPosition(emitterPos(e));
            // Looks down with a slight tilt along z. The z axis serves as up because the y axis
            // would be almost parallel to the line of sight. The raw side adds the same 0.2 to the
            // z of its spark directions.
            go->transform()->lookAt(emitterPos(e) + ms::Vec3(0, -1, 0.2f), ms::Vec3(0, 0, 1));
            auto* ps = go->addComponent<ms::ParticleSystem>();
            ps->emissionRate = kEmitRate;
            ps->startLifetime = kParticleLife;
            ps->startSpeed = kParticleSpeed;
            ps->gravityModifier = 1;
            ps->collision = true;
            ps->sendCollisionMessages = true;
            go->addComponent<Hears>();
        }
        world->syncTransforms();
    }
    void step() { engine.runFrame(kDt); }
};

// The pairs the engine makes: static things never meet, and kinematic things meet static or
// kinematic ones only through a trigger.
struct LevelPairs : btOverlapFilterCallback {
    // Takes the place of Bullet's group and mask test, so pairs depend on the objects' flags
    // alone. Two walls are refused at once; a dynamic body pairs with a wall or a zone; the walker
    // pairs with a zone, which has no contact response, but not with a wall, which only its sweeps
    // detect.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticObject() && b->isStaticObject()) return false;
        const bool moves = !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
        return moves || !a->hasContactResponse() || !b->hasContactResponse();
    }
};

struct RawLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape sphere{0.5f};
    // Half extents, each half of the size given in EngineLevel: the wall's {1, 3, 5} becomes 0.5,
    // 1.5, 2.5. A change on one side needs the same change on the other.
    btBoxShape cube{btVector3(0.5f, 0.5f, 0.5f)}, ground{btVector3(100, 0.5f, 100)}, zone{btVector3(1, 1, 1)},
        wall{btVector3(0.5f, 1.5f, 2.5f)}, slab{btVector3(1, 0.5f, 1)};
    // The second number is the distance between the centres of the round ends, so the capsule is 2
    // high in all. Standing at y = 1.1, it starts 0.1 above the ground.
    btCapsuleShape capsule{0.5f, 1.0f};
    LevelPairs pairs;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies, movers;
    btCollisionObject walker;
    ms::Vec3 walkerAt{0, 1.1f, 14};
    int steps = 0;
    // The listeners: the pairs touching after the last step, and what hears them.
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> touching;
    // The kinds passed in are 0 for a pair that begins, 1 for one that stays in a trigger, 2 for
    // one that ends and 3 for a particle hit. The counter ignores them.
    std::function<void(int kind)> hear = [](int) { ++gHeard; };
    struct Spark {
        btVector3 pos, vel;
        float age;
    };
    std::vector<Spark> sparks;
    float emitDebt[kEmitters] = {};
    // A fixed seed, so every run throws the same sparks.
    uint32_t rng = 12345;

    RawLevel() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getPairCache()->setOverlapFilterCallback(&pairs);
        world.setForceUpdateAllAabbs(false);
        for (btBoxShape* s : {&cube, &ground, &zone, &wall, &slab}) s->setMargin(0.04f);
        addStatic(&ground, {0, -0.5f, 0}, false);
        for (int k = 0; k < kWalls; ++k) addStatic(&wall, wallPos(k), false);
        for (int j = 0; j < kZones; ++j) addStatic(&zone, zonePos(j), true);
        for (int i = 0; i < kLevelBodies; ++i) {
            btCollisionShape* shape = isSphere(i) ? static_cast<btCollisionShape*>(&sphere) : &cube;
            btVector3 inertia;
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            ms::Vec3 p = levelBody(i);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;
            info.m_angularDamping = angularDamping();
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCcdMotionThreshold(0.25f);
            rb->setCcdSweptSphereRadius(0.4f);
            world.addRigidBody(rb.get());
            bodies.push_back(std::move(rb));
        }
        for (int m = 0; m < kMovers; ++m) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &slab);
            ms::Vec3 p = moverPos(m, 0);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;  // a body's default
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the slab active. Bullet refreshes the bounds of active objects only, so a slab
            // that fell asleep would be moved while its bounds stayed behind.
            rb->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(rb.get());
            movers.push_back(std::move(rb));
        }
        walker.setCollisionShape(&capsule);
        walker.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        walker.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(walkerAt.x, walkerAt.y, walkerAt.z)));
        walker.setActivationState(DISABLE_DEACTIVATION);
        // The mask leaves out the walker's own group. The sweeps query as that same group, so this
        // is what stops the capsule from hitting its own object.
        world.addCollisionObject(&walker, btBroadphaseProxy::KinematicFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter);
    }
    void addStatic(btCollisionShape* shape, ms::Vec3 p, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setActivationState(ISLAND_SLEEPING);
        // Statics leave friction and bounce to the body (Bullet multiplies the two sides').
        o->setFriction(1);
        o->setRestitution(1);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    ~RawLevel() {
        // The walker is a member declared after the world and is destroyed before it, so it has to
        // be removed as the others are.
        world.removeCollisionObject(&walker);
        for (auto& b : movers) world.removeRigidBody(b.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    float random() {
        // The multiplication wraps at 32 bits by design. Dropping the low 8 bits leaves 24, which
        // a float holds exactly, so the result runs from 0 up to but never reaching 1.
        rng = rng * 1664525u + 1013904223u;
        return static_cast<float>(rng >> 8) / 16777216.0f;
    }
    // How far (as a fraction) a capsule gets from `from` to `to` before it meets something solid.
    float sweep(const btVector3& from, const btVector3& to) {
        // Trigger volumes do not stop it.
        struct Solid : btCollisionWorld::ClosestConvexResultCallback {
            using ClosestConvexResultCallback::ClosestConvexResultCallback;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return ClosestConvexResultCallback::needsCollision(proxy) &&
                       static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
            }
        } cb(from, to);
        // Querying as the kinematic group passes the masks of the ground, walls, bodies and movers
        // but not the walker's own mask.
        cb.m_collisionFilterGroup = btBroadphaseProxy::KinematicFilter;
        cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb);
        // Without a hit the whole move is free. With a hit at 0.25, a move of 0.08 is cut to 0.02.
        return cb.hasHit() ? static_cast<float>(cb.m_closestHitFraction) : 1.f;
    }
    // The order matters: movers and walker take their new places before the world steps, so its
    // contacts belong to this step. The listeners then compare those contacts with the last
    // step's, and the particles cast rays against the bodies where the step left them.
    void step() {
        ++steps;
        for (int m = 0; m < kMovers; ++m) {
            ms::Vec3 p = moverPos(m, steps);
            movers[static_cast<size_t>(m)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
        }
        // The walker: out of what it sank into, along its move, then down to the ground.
        struct Sink : btCollisionWorld::ContactResultCallback {
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                return 0;
            }
        } sink;
        // The contacts found are not used: addSingleResult returns 0 and walkerAt does not change
        // here, so the call adds only the work of the query.
        world.contactTest(&walker, sink);
        const ms::Vec3 move = walkerMove(steps);
        btVector3 at(walkerAt.x, walkerAt.y, walkerAt.z), to = at + btVector3(move.x, 0, move.z);
        at = at.lerp(to, sweep(at, to));
        // The walker drops by up to 0.3 a step until something solid stops it. On the first step
        // the ground is 0.1 below, so about a third of the drop is made and it comes to stand near
        // y = 1.0.
        const btVector3 down = at - btVector3(0, 0.3f, 0);
        at = at.lerp(down, sweep(at, down));
        walkerAt = {at.x(), at.y(), at.z()};
        walker.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.updateSingleAabb(&walker);

        world.stepSimulation(kDt, 0);

        // Contacts: the pairs touching now, against the last step's.
        std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> now;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject *a = mf->getBody0(), *b = mf->getBody1();
            const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
            // One point that is near enough counts the pair, and the break keeps it from being
            // listed again for its other points. Bullet also keeps points that are slightly apart:
            // at a gap of 0.003 a solid pair still counts as touching, but a trigger pair does
            // not.
            for (int j = 0; j < mf->getNumContacts(); ++j)
                if (mf->getContactPoint(j).getDistance() <= (trigger ? 0 : 0.005f)) {
                    // The lower address goes first, so a pair compares equal from step to step
                    // whichever way round the manifold holds it.
                    now.push_back(a < b ? std::pair{a, b} : std::pair{b, a});
                    break;
                }
        }
        std::sort(now.begin(), now.end());
        size_t i = 0, j = 0;
        // Walks both sorted lists together. With touching {A, C} and now {B, C}: A comes before B,
        // so A has ended; B comes before C, so B has begun; C is in both, so it goes on. Both
        // lists must be sorted, or pairs that go on would be reported as ended and begun.
        while (i < touching.size() || j < now.size()) {
            if (j == now.size() || (i < touching.size() && touching[i] < now[j])) {
                // Two calls for each pair, one for either side of it.
                hear(2);
                hear(2);
                ++i;
            } else if (i == touching.size() || now[j] < touching[i]) {
                hear(0);
                hear(0);
                ++j;
            } else {
                // A solid pair that goes on touching is not reported, since Hears has no callback
                // for it.
                if (!now[j].first->hasContactResponse() || !now[j].second->hasContactResponse()) {
                    hear(1);
                    hear(1);
                }
                ++i;
                ++j;
            }
        }
        // The list is already sorted, so it can serve as the previous one on the next step.
        touching.swap(now);

        // Particles: emitted, falling, each casting a ray along its step.
        for (int e = 0; e < kEmitters; ++e) {
            // Each step adds about 0.8 of a spark and the loop spends whole ones, carrying the
            // rest over: 0.8 emits none, 1.6 emits one and leaves 0.6, 1.4 leaves 0.4. That makes
            // about four sparks in five steps.
            emitDebt[e] += kEmitRate * kDt;
            for (; emitDebt[e] >= 1; emitDebt[e] -= 1) {
                const ms::Vec3 p = emitterPos(e);
                // The y part is fixed at -1, so the vector is never zero and can be normalised.
                // The speed is therefore the same whatever the spread.
                const btVector3 dir(random() - 0.5f, -1, random() - 0.5f + 0.2f);
                sparks.push_back({btVector3(p.x, p.y, p.z), dir.normalized() * kParticleSpeed, 0});
            }
        }
        std::vector<const btCollisionObject*> hit;
        // Survivors are packed to the front as the loop goes. w never passes k, so a write cannot
        // overwrite a spark that has yet to be read.
        size_t w = 0;
        for (size_t k = 0; k < sparks.size(); ++k) {
            Spark s = sparks[k];
            s.age += kDt;
            if (s.age >= kParticleLife) continue;
            // The velocity is updated before the position, so this step's gravity already counts
            // in this step's move and ray.
            s.vel += btVector3(0, -9.81f * kDt, 0);
            const btVector3 to = s.pos + s.vel * kDt;
            btCollisionWorld::ClosestRayResultCallback cb(s.pos, to);
            world.rayTest(s.pos, to, cb);
            if (cb.hasHit() && cb.m_collisionObject->hasContactResponse()) {
                hit.push_back(cb.m_collisionObject);
                // Skips the write below, which is how a spark that hit something solid is removed.
                continue;
            }
            s.pos = to;
            sparks[w++] = s;
        }
        sparks.resize(w);
        std::sort(hit.begin(), hit.end());
        // unique drops only neighbours that are equal, hence the sort before it. An object struck
        // by several sparks is heard once a step: hits on A, B and A make two calls.
        hit.erase(std::unique(hit.begin(), hit.end()), hit.end());
        for (size_t k = 0; k < hit.size(); ++k) hear(3);
    }
};

// Times the two sides in turn as ratio does, but on the level's fixed set of objects; construction
// and warm-up are not counted.
double levelRatio(int warmup, int steps) {
    EngineLevel e;
    RawLevel r;
    for (int i = 0; i < warmup; ++i) {
        e.step();
        r.step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration te{}, tr{};
    for (int i = 0; i < steps; ++i) {
        auto t0 = Clock::now();
        e.step();
        auto t1 = Clock::now();
        r.step();
        auto t2 = Clock::now();
        te += t1 - t0;
        tr += t2 - t1;
    }
    return std::chrono::duration<double>(te).count() / std::chrono::duration<double>(tr).count();
}

// 1: through the engine, 0: raw Bullet.
void levelStep(benchmark::State& state) {
    if (state.range(0)) {
        EngineLevel e;
        for (int i = 0; i < kWarmup; ++i) e.step();
        for (auto _ : state) e.step();
    } else {
        RawLevel r;
        for (int i = 0; i < kWarmup; ++i) r.step();
        for (auto _ : state) r.step();
    }
}
// The fixed count makes both sides cover the same 300 steps, six simulated seconds, after the
// warm-up.
BENCHMARK(levelStep)->Arg(1)->Arg(0)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

MS_REFLECT(Hears, ms::Behaviour) {}
MS_REFLECT(Mover, ms::Behaviour) {}
MS_REFLECT(Walker, ms::Behaviour) {}

int main(int argc, char** argv) {
    // Types are registered before anything runs because the scenes are built inside the benchmarks
    // and the ratio functions.
    ms::registerEngineTypes();
    // As a level's behaviours are: the engine knows their types.
    MS_REGISTER_HERE(Hears);
    MS_REGISTER_HERE(Mover);
    MS_REGISTER_HERE(Walker);
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the arguments it knows; anything left over ends the program before a
    // benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The level-like scene over 15 seconds of play, after one to settle.
    std::printf("physics step ratio engine/raw, level-like: %.2f\n", levelRatio(50, 750));
    // These ratios build scenes of their own and are printed even when a filter on the command
    // line leaves out the benchmarks above.
    for (int n : {500, 5000}) {
        std::printf("physics step ratio engine/raw at %d bodies, moving: %.2f\n", n, ratio(n, kWarmup, 100));
        std::printf("physics step ratio engine/raw at %d bodies, settled: %.2f\n", n, ratio(n, kSettle, 100));
    }
    return 0;
}
