// Physics step cost through the engine against raw Bullet on the same scene: dynamic spheres
// and boxes dropped onto a ground with 200 trigger volumes, the same shapes and solver settings
// on both sides. Each size is timed while the bodies fall ("moving") and once the pile has come
// to rest ("settled"), where the engine's own per-step work shows most. After the benchmarks the
// program steps both scenes in turn, state for state, and prints one line per case:
//   physics step ratio engine/raw at N bodies, moving: R
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/EngineTypes.h"

namespace {

constexpr int kTriggers = 200;
constexpr float kDt = 0.02f;

// Where body i and trigger j go; both scenes use these.
ms::Vec3 bodyPosition(int i, int n) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    float x = (static_cast<float>(i % side) - side * 0.5f) * 1.6f;
    float z = (static_cast<float>(i / side) - side * 0.5f) * 1.6f;
    return {x, 0.6f + static_cast<float>(i % 3) * 1.3f, z};
}
ms::Vec3 triggerPosition(int j, int n) {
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
    ms::PhysicsWorld* world = engine.addModule<ms::PhysicsWorld>();
    explicit EngineScene(int n) {
        auto* g = engine.createObject("Ground")->addComponent<ms::BoxCollider>();
        g->transform()->setPosition({0, -0.5f, 0});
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
            go->addComponent<ms::RigidBody>();
        }
        world->syncTransforms();
    }
    void step() { engine.runFrame(kDt); }
};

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
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit RawScene(int n) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        cube.setMargin(0.04f);
        ground.setMargin(0.04f);
        zone.setMargin(0.04f);
        addStatic(&ground, {0, -0.5f, 0}, false);
        for (int j = 0; j < kTriggers; ++j) addStatic(&zone, triggerPosition(j, n), true);
        for (int i = 0; i < n; ++i) {
            btCollisionShape* shape = isSphere(i) ? static_cast<btCollisionShape*>(&sphere) : &cube;
            btVector3 inertia;
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            ms::Vec3 p = bodyPosition(i, n);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            info.m_friction = 0.6f;
            info.m_restitution = 0;
            info.m_linearDamping = 0;
            info.m_angularDamping = angularDamping();
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCcdMotionThreshold(0.25f);
            rb->setCcdSweptSphereRadius(0.4f);
            world.addRigidBody(rb.get());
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
        o->setActivationState(ISLAND_SLEEPING);
        o->setFriction(1);
        o->setRestitution(1);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    ~RawScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void step() { world.stepSimulation(kDt, 0); }
};

constexpr int kWarmup = 5;
// Steps after which the pile lies still and its islands sleep (Bullet waits two seconds).
constexpr int kSettle = 400;

template <class Scene> void stepBench(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    int warmup = state.range(1) ? kSettle : kWarmup;
    for (int i = 0; i < warmup; ++i) scene.step();
    for (auto _ : state) scene.step();
}
void engineStep(benchmark::State& state) { stepBench<EngineScene>(state); }
void rawStep(benchmark::State& state) { stepBench<RawScene>(state); }
// Second argument: 0 moving, 1 settled.
BENCHMARK(engineStep)->ArgsProduct({{500, 5000}, {0, 1}})->Iterations(100)->Unit(benchmark::kMillisecond);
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
        auto t1 = Clock::now();
        r.step();
        auto t2 = Clock::now();
        te += t1 - t0;
        tr += t2 - t1;
    }
    return std::chrono::duration<double>(te).count() / std::chrono::duration<double>(tr).count();
}

}  // namespace

int main(int argc, char** argv) {
    ms::registerEngineTypes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : {500, 5000}) {
        std::printf("physics step ratio engine/raw at %d bodies, moving: %.2f\n", n, ratio(n, kWarmup, 100));
        std::printf("physics step ratio engine/raw at %d bodies, settled: %.2f\n", n, ratio(n, kSettle, 100));
    }
    return 0;
}
