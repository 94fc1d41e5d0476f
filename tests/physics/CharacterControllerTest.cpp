#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

using namespace ms;
using mstest::PhysicsFixture;

namespace {

struct Walker : PhysicsFixture {
    CharacterController* cc = nullptr;
    void SetUp() override {
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        GameObject* go = object("Robot", {0, 1, 0});
        cc = go->addComponent<CharacterController>();  // 2 m tall, 0.5 m radius, centre at its origin
    }
    // Walks forward (+z) at 2.5 m/s with a steady fall, as a behaviour does each frame.
    void walk(int frames, Vec3 dir = {0, 0, 1}) {
        for (int i = 0; i < frames; ++i) {
            cc->move(dir * (2.5f / 60) + Vec3(0, -0.2f, 0));
            engine.runFrame(1.0 / 60);
        }
    }
    void ramp(float degrees) {
        float a = glm::radians(degrees);
        BoxCollider* r = box("Ramp", {0, 5 * std::sin(a) - 0.1f, 2 + 5 * std::cos(a)}, {4, 0.2f, 10});
        r->transform()->setEulerAngles({-degrees, 0, 0});
    }
};

}  // namespace

TEST_F(Walker, StandsGroundedAndFallsWhenNothingIsBelow) {
    cc->move({0, -0.1f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 1, 0.03f);
    cc->transform()->setPosition({0, 5, 0});
    cc->move({0, -0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 4.9f, 1e-4f);
}

TEST_F(Walker, ClimbsAWalkableSlope) {
    ramp(30);
    walk(180);
    Vec3 p = cc->transform()->position();
    EXPECT_GT(p.z, 5);
    EXPECT_GT(p.y, 1 + (p.z - 2.6f) * std::tan(glm::radians(30.0f)) - 0.3f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Walker, DoesNotClimbASlopeSteeperThanTheLimit) {
    ramp(60);
    walk(180);
    Vec3 p = cc->transform()->position();
    EXPECT_LT(p.y, 1.35f);
    EXPECT_LT(p.z, 2.5f);
}

TEST_F(Walker, ClimbsStepsUpToTheStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.25f, true}, Case{0.6f, false}}) {
        BoxCollider* step = box("Step", {0, c.height / 2, 4}, {4, c.height, 4});
        cc->transform()->setPosition({0, 1, 0});
        walk(120);
        Vec3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, 1 + c.height, 0.05f) << c.height;
            EXPECT_GT(p.z, 3);
        } else {
            EXPECT_NEAR(p.y, 1, 0.05f) << c.height;
            EXPECT_LT(p.z, 1.6f);
            EXPECT_TRUE(cc->collisionFlags() & CollisionSides);
        }
        engine.destroyImmediate(step->gameObject());
    }
}

TEST_F(Walker, SlidesAlongAWall) {
    box("Wall", {1.5f, 1, 5}, {1, 4, 20});  // its face at x = 1
    walk(120, glm::normalize(Vec3(1, 0, 1)));
    Vec3 p = cc->transform()->position();
    EXPECT_LT(p.x, 0.55f);
    EXPECT_GT(p.x, 0.4f);
    EXPECT_GT(p.z, 2.5f);  // kept moving along the wall
}

TEST_F(Walker, TriggersDoNotBlockButSeeIt) {
    box("Zone", {0, 1, 2}, {4, 2, 1}, true);
    walk(90);
    EXPECT_GT(cc->transform()->position().z, 3);
    EXPECT_EQ(log.count("Zone.triggerEnter:Robot"), 1);
    EXPECT_EQ(log.count("Zone.triggerExit:Robot"), 1);
}

TEST_F(Walker, AShovingBodyPushesItButNeverThroughAWall) {
    // A kinematic capsule (a charging beast) walks on through the walker; in a corner of two 1 m
    // walls, at several angles, the walker is shoved along them but never into or through them.
    struct Case {
        bool corner;
        float degrees;
    };
    for (Case c : {Case{true, 0}, Case{true, 20}, Case{true, 45}, Case{true, 70}, Case{false, 20}}) {
        std::vector<GameObject*> walls;
        if (c.corner) {
            walls.push_back(box("WallX", {1.5f, 1, 0}, {1, 4, 8})->gameObject());  // face at x = 1
            walls.push_back(box("WallZ", {0, 1, 1.5f}, {8, 4, 1})->gameObject());  // face at z = 1
        }
        cc->transform()->setPosition({0.4f, 1, 0.4f});
        auto* beast = object("Beast", {0, 1, -3})->addComponent<CapsuleCollider>();
        beast->radius = 0.6f;
        beast->height = 1.4f;
        RigidBody* rb = body(beast, false, true);
        Vec3 dir(std::sin(glm::radians(c.degrees)), 0, std::cos(glm::radians(c.degrees)));
        Vec3 at = Vec3(0.4f, 1, 0.4f) - dir * 3.0f;
        for (int i = 0; i < 120; ++i) {
            at += dir * (3.0f / 60);
            rb->movePosition(at);
            engine.runFrame(1.0 / 60);
            cc->move({0, -0.05f, 0});
            Vec3 p = cc->transform()->position();
            if (c.corner) {
                ASSERT_LT(p.x, 0.52f) << c.degrees << " frame " << i;
                ASSERT_LT(p.z, 0.52f) << c.degrees << " frame " << i;
            }
            ASSERT_NEAR(p.y, 1, 0.05f) << c.degrees << " frame " << i;
        }
        // In the open the beast, 3 m on past the walker's start, has shoved it out of its way.
        Vec3 p = cc->transform()->position();
        if (!c.corner) { EXPECT_GT(glm::length(Vec3(p.x - at.x, 0, p.z - at.z)), 1.0f); }
        engine.destroyImmediate(beast->gameObject());
        for (GameObject* w : walls) engine.destroyImmediate(w);
    }
}
