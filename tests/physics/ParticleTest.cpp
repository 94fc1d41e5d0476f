#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "tests/physics/PhysicsFixture.h"

using namespace ms;
using mstest::ContactListener;
using mstest::PhysicsFixture;

namespace {
// Makes a narrow, fast stream on an object that has a log listener. A speed of 10 for 2 seconds
// reaches 20 units, well past a wall at z = 5.
ParticleSystem* hose(PhysicsFixture& f, Vec3 pos) {
    GameObject* go = f.object("Hose", pos);
    auto* p = go->addComponent<ParticleSystem>();
    p->emissionRate = 50;
    p->startSpeed = 10;
    p->startLifetime = 2;
    p->shapeAngle = 5;
    return p;
}
}  // namespace

TEST_F(PhysicsFixture, ParticlesReportWhatTheyHitToBothObjects) {
    box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    sphere("Aside", {5, 0, 5}, 0.5f);
    ParticleSystem* p = hose(*this, {0, 0, 0});
    // Only this flag is set here; the next test sets only collision and gets the blocking without
    // the callbacks.
    p->sendCollisionMessages = true;
    steps(50);
    int wall = log.count("Wall.particle:Hose");
    // The wall's face is at z = 4.75, about 24 steps away at speed 10, which leaves some 26 of the
    // 50 steps for hits.
    EXPECT_GT(wall, 10);
    EXPECT_EQ(log.count("Hose.particle:Wall"), wall);
    EXPECT_LE(wall, 50);  // once per step at most
    EXPECT_EQ(log.count("Hose.particle:Aside"), 0);
    // Particles stop at the wall.
    for (const Particle& q : p->particles()) EXPECT_LT(q.position.z, 5.0f);
}

// A hose held by a gun whose guard plate is in front of it: the particles pass through their
// holder's collider and stop at the nearest wall in their way, not at one behind it.
TEST_F(PhysicsFixture, ParticlesPassTheirHolderAndStopAtTheNearestWall) {
    box("Far", {0, 0, 8}, {4, 4, 0.5f});
    box("Near", {0, 0, 5}, {4, 4, 0.5f});
    ms::BoxCollider* gun = box("Gun", {0, 0, 2}, {4, 4, 0.2f});
    ParticleSystem* p = hose(*this, {0, 0, 0});
    p->transform()->setParent(gun->transform());
    p->sendCollisionMessages = true;
    steps(50);
    EXPECT_GT(log.count("Hose.particle:Near"), 10);
    EXPECT_EQ(log.count("Hose.particle:Far"), 0);
    EXPECT_EQ(log.count("Hose.particle:Gun"), 0);
}

TEST_F(PhysicsFixture, ParticlesCollideSilentlyWithoutMessages) {
    box("Wall", {0, 0, 5}, {4, 4, 0.5f});
    ParticleSystem* p = hose(*this, {0, 0, 0});
    p->collision = true;
    steps(50);
    EXPECT_TRUE(log.lines.empty());
    for (const Particle& q : p->particles()) EXPECT_LT(q.position.z, 5.0f);
}

TEST_F(PhysicsFixture, ParticleSystemPlaysForItsDurationThenRunsOut) {
    ParticleSystem* p = hose(*this, {0, 0, 0});
    p->loop = false;
    p->duration = 0.5f;
    p->startLifetime = 0.3f;
    EXPECT_TRUE(p->isPlaying());
    steps(10);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_GT(p->particleCount(), 0);
    steps(20);  // 0.6 s: emission over
    EXPECT_FALSE(p->isEmitting());
    // A particle emitted just before 0.5 s lives until about 0.8 s, and the system counts as
    // playing until the last one is gone. The next 20 steps end at 1.0 s.
    EXPECT_TRUE(p->isPlaying());
    steps(20);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
    p->play();
    steps(2);
    EXPECT_GT(p->particleCount(), 0);
    // With true, the live particles are dropped at once, without waiting for a step.
    p->stop(true);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
}

TEST(ParticleSystem, MovesWithoutAPhysicsWorld) {
    Engine engine;
    GameObject* go = engine.createObject("Sparks");
    auto* p = go->addComponent<ParticleSystem>();
    p->emissionRate = 100;
    p->shapeAngle = 0;
    p->startSpeed = 2;
    for (int i = 0; i < 10; ++i) engine.runFrame(Engine::kFixedDelta);
    ASSERT_GT(p->particleCount(), 5);
    // In 10 frames of 0.02 s at speed 2, a particle from the first frame travels about 0.4.
    EXPECT_GT(p->particles().front().position.z, 0.3f);
}

// The oldest particles die first: the survivors close up in the order they were born, each as
// far along as its age takes it.
TEST(ParticleSystem, SurvivorsKeepTheirOrderAndTheirOwnState) {
    Engine engine;
    GameObject* go = engine.createObject("Sparks");
    auto* p = go->addComponent<ParticleSystem>();
    p->emissionRate = 200;
    p->shapeAngle = 0;
    p->startSpeed = 2;
    p->gravityModifier = 0;
    p->startLifetime = 0.1f;
    for (int i = 0; i < 30; ++i) engine.runFrame(Engine::kFixedDelta);
    const auto& ps = p->particles();
    ASSERT_GT(ps.size(), 3u);
    for (size_t i = 0; i < ps.size(); ++i) {
        EXPECT_LT(ps[i].age, p->startLifetime);
        EXPECT_NEAR(ps[i].position.z, 2 * ps[i].age, 1e-4f);
        if (i > 0) { EXPECT_LE(ps[i].age, ps[i - 1].age); }
    }
}
