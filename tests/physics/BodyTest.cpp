#include <gtest/gtest.h>

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

using namespace ms;
using mstest::PhysicsFixture;

TEST_F(PhysicsFixture, BodyFallsAndRestsOnTheGround) {
    ground();
    SphereCollider* ball = sphere("Ball", {0, 3, 0}, 0.5f);
    RigidBody* rb = body(ball);
    steps(10);
    EXPECT_LT(ball->transform()->position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    steps(150);
    // At rest the centre is one radius above the ground's top.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    // Both objects are told, and just once: a ball that stays in contact must not enter again at
    // each step.
    EXPECT_EQ(log.count("Ball.collisionEnter:Ground"), 1);
    EXPECT_EQ(log.count("Ground.collisionEnter:Ball"), 1);
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDocumented) {
    // With a step of 0.02 s and mass 2, the expected speeds are 4 / 2 = 2 for the impulse, 4 for
    // the velocity change, 100 * 0.02 / 2 = 1 for the force and 50 * 0.02 = 1 for the
    // acceleration.
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        float expectedVx;
    };
    const Case cases[] = {
        {ForceMode::Impulse, 2, {4, 0, 0}, 2},         // J / m
        {ForceMode::VelocityChange, 2, {4, 0, 0}, 4},  // whatever the mass
        {ForceMode::Force, 2, {100, 0, 0}, 1},         // F dt / m over one step
        {ForceMode::Acceleration, 2, {50, 0, 0}, 1},   // a dt over one step
    };
    float x = 0;
    for (const Case& c : cases) {
        SphereCollider* s = sphere("B", {x, 0, 0}, 0.25f);
        // Spheres from earlier cases stay in the world, so each new one is set 10 further along to
        // keep them from touching.
        x += 10;
        RigidBody* rb = body(s, false, false, c.mass);
        rb->addForce(c.push, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsFixture, ExplosionPushesAwayAndFallsOffWithDistance) {
    // Unit spheres at growing distances from the centre, each in its own direction; their
    // surfaces are 0.5 nearer.
    const float distances[] = {1.5f, 2.5f, 3.5f, 6.0f};
    std::vector<RigidBody*> bodies;
    std::vector<Vec3> dirs;
    for (int i = 0; i < 4; ++i) {
        // Yaws of 0, 90, 180 and 270 degrees give each sphere its own side of the centre, so none
        // shields or hits another.
        dirs.push_back(quatFromEuler({0, 90.0f * static_cast<float>(i), 0}) * kForward);
        bodies.push_back(body(sphere("B", dirs.back() * distances[i], 0.5f), false));
    }
    for (RigidBody* b : bodies) b->addExplosionForce(10, {0, 0, 0}, 4, 0, ForceMode::Impulse);
    steps(1);
    for (size_t i = 0; i < 3; ++i) {
        float surface = distances[i] - 0.5f;
        Vec3 v = bodies[i]->velocity();
        // The push falls off linearly with the distance to the surface, not to the centre. For the
        // first sphere that is 1.5 - 0.5 = 1, so 10 * (1 - 1 / 4) = 7.5; the next two get 5 and
        // 2.5.
        EXPECT_NEAR(glm::dot(v, dirs[i]), 10 * (1 - surface / 4), 1e-2f) << i;
        // What is left after taking away the outward part must be zero: no sideways drift.
        EXPECT_NEAR(glm::length(v - dirs[i] * glm::dot(v, dirs[i])), 0, 1e-3f) << i;
    }
    EXPECT_NEAR(glm::length(bodies[3]->velocity()), 0, 1e-6f);  // beyond the radius
}

TEST_F(PhysicsFixture, ExplosionLiftThrowsUpwardsAndZeroRadiusIsFullForce) {
    RigidBody* lifted = body(sphere("L", {2, 0, 0}, 0.5f), false);
    RigidBody* far = body(sphere("F", {0, 0, 50}, 0.5f), false);
    lifted->addExplosionForce(10, {0, 0, 0}, 5, 2, ForceMode::Impulse);
    far->addExplosionForce(10, {0, 0, 0}, 0, 0, ForceMode::Impulse);
    steps(1);
    Vec3 v = lifted->velocity();
    // From (0, -2, 0) to the body at (2, 0, 0): up and out at 45 degrees.
    EXPECT_GT(v.y, 0);
    EXPECT_NEAR(v.x, v.y, 1e-3f);
    // The lift changes the direction only. Strength still comes from the real centre: the surface
    // is 2 - 0.5 = 1.5 away, so 10 * (1 - 1.5 / 5) = 7, split evenly over x and y.
    EXPECT_NEAR(glm::length(v), 10 * (1 - 1.5f / 5), 1e-2f);
    // With a radius of 0 there is no falloff, and even a body 50 away gets the full 10.
    EXPECT_NEAR(far->velocity().z, 10, 1e-3f);
}

// A fast small ball against a thin wall, along each horizontal direction.
TEST_F(PhysicsFixture, FastBallNeverPassesThroughAThinWall) {
    const float yaws[] = {0, 90, 180, 270, 45};
    for (float yaw : yaws) {
        Quat r = quatFromEuler({0, yaw, 0});
        Vec3 fwd = r * kForward;
        // Puts the cases at least 450 apart in x, so walls and balls left from earlier yaws are
        // out of reach.
        Vec3 origin(yaw * 10, 0, 0);
        BoxCollider* wall = box("Wall", origin + fwd * 6.0f, {4, 4, 0.5f});
        wall->transform()->setRotation(r);
        SphereCollider* ball = sphere("Ball", origin, 0.1f);  // 0.2 m across
        ball->transform()->setRotation(r);
        RigidBody* rb = body(ball, false, false, 1);
        steps(1);
        // With mass 1 this gives 80 m/s, or 1.6 m in a step. That is more than wall and ball
        // together (0.5 + 0.2), so a check of end positions alone could miss the wall.
        rb->addForce(ball->transform()->forward() * 80.0f, ForceMode::Impulse);
        for (int i = 0; i < 100; ++i) {
            steps(1);
            float along = glm::dot(ball->transform()->position() - origin, fwd);
            // The wall's middle lies at 6, so the ball's centre may never get even halfway
            // through.
            ASSERT_LT(along, 6.0f) << "yaw " << yaw << " step " << i;
        }
    }
}

TEST_F(PhysicsFixture, KinematicBodyFollowsItsTransformAndPushes) {
    BoxCollider* paddle = box("Paddle", {-2, 0, 0}, {1, 1, 1});
    RigidBody* k = body(paddle, false, true);
    SphereCollider* ball = sphere("Ball", {0, 0, 0}, 0.5f);
    body(ball, false);
    for (int i = 0; i < 40; ++i) {
        // Moves 0.05 per step, or 2.5 m/s. The paddle's face starts 1 away from the ball's
        // surface, so they meet about halfway through the loop.
        paddle->transform()->setPosition({-2 + 0.05f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    // The last step uses i = 39: -2 + 0.05 * 39 = -0.05. Meeting the ball must not shift the
    // paddle from where code put it.
    EXPECT_NEAR(paddle->transform()->position().x, -0.05f, 1e-5f);  // the body never moves it
    EXPECT_GT(ball->transform()->position().x, 0.4f);
    EXPECT_EQ(log.count("Ball.collisionEnter:Paddle"), 1);
    EXPECT_TRUE(k->isKinematic);
}

TEST_F(PhysicsFixture, StaticColliderFollowsItsObjectAndWakesWhatItLeaves) {
    BoxCollider* shelf = box("Shelf", {0, 0, 0}, {2, 0.2f, 2});
    SphereCollider* ball = sphere("Ball", {0, 0.6f, 0}, 0.5f);
    RigidBody* rb = body(ball);
    box("Far shelf", {-20, 0, 0}, {2, 0.2f, 2});
    RigidBody* far = body(sphere("Far ball", {-20, 0.6f, 0}, 0.5f));
    steps(200);
    // The test means something only if both balls sleep: the first has to be woken by losing its
    // shelf, the second must not be.
    ASSERT_TRUE(rb->isSleeping());
    ASSERT_TRUE(far->isSleeping());
    shelf->transform()->setPosition({10, 0, 0});
    steps(30);
    // It rested at y = 0.6, the shelf's top at 0.1 plus the radius, so this is well below where
    // the shelf was.
    EXPECT_LT(ball->transform()->position().y, -0.5f);
    EXPECT_TRUE(far->isSleeping());  // nowhere near the shelf's old or new place
    RaycastHit hit;
    // Queries must find the shelf at its new place too; its top is half the thickness, 0.1, above
    // its centre.
    ASSERT_TRUE(world->raycast({10, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, shelf);
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-3f);
}

// The poses of colliders without bodies are followed from a list kept beside the colliders:
// after one leaves (the others close up) and one is rebuilt, each moved collider is found at its
// new place and nowhere else.
TEST_F(PhysicsFixture, CollidersFollowTheirObjectsAfterOthersLeaveOrAreRebuilt) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(box("Box", {3.0f * static_cast<float>(i), 0, 0}, {1, 1, 1}));
    steps(1);
    engine.destroyImmediate(boxes[0]->gameObject());
    boxes[2]->size = {1, 2, 1};  // a new shape: its object is built again
    steps(1);
    for (size_t i = 1; i < 4; ++i) boxes[i]->transform()->setPosition({3.0f * static_cast<float>(i), 0, 10});
    for (size_t i = 1; i < 4; ++i) {
        float x = 3.0f * static_cast<float>(i);
        RaycastHit hit;
        ASSERT_TRUE(world->raycast({x, 5, 10}, {0, -1, 0}, hit, 10)) << i;
        EXPECT_EQ(hit.collider, boxes[i]) << i;
        EXPECT_NEAR(hit.point.y, i == 2 ? 1.0f : 0.5f, 1e-3f) << i;
        EXPECT_FALSE(world->raycast({x, 5, 0}, {0, -1, 0}, hit, 10)) << i;
    }
}

TEST_F(PhysicsFixture, TeleportingADynamicBodyMovesIt) {
    SphereCollider* ball = sphere("Ball", {0, 0, 0}, 0.5f);
    RigidBody* rb = body(ball, false);
    rb->setVelocity({1, 0, 0});
    steps(1);
    ball->transform()->setPosition({0, 10, 0});
    steps(1);
    EXPECT_NEAR(ball->transform()->position().y, 10, 1e-4f);
    // The teleport sets x back to 0 and keeps the velocity, so one more step at 1 m/s adds 0.02. A
    // lost velocity would give 0, an ignored teleport 0.04.
    EXPECT_NEAR(ball->transform()->position().x, 0.02f, 1e-3f);
}

TEST_F(PhysicsFixture, ChangedFieldsTakeEffect) {
    ground();
    BoxCollider* crate = box("Crate", {0, 2, 0}, {1, 1, 1});
    RigidBody* rb = body(crate);
    steps(1);
    rb->useGravity = false;
    rb->setVelocity({0, 0, 0});
    steps(10);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
    crate->size = {1, 3.5f, 1};  // now it reaches into the ground: pushed up
    rb->useGravity = true;
    steps(100);
    // Half the new height of 3.5. Had the old size stayed in use, the crate would rest at 0.5.
    EXPECT_NEAR(crate->transform()->position().y, 1.75f, 0.05f);
}

TEST_F(PhysicsFixture, RejectsNonFiniteInput) {
    SphereCollider* ball = sphere("Ball", {0, 0, 0}, 0.5f);
    RigidBody* rb = body(ball, false);
    rb->addForce({NAN, 0, 0}, ForceMode::Impulse);
    rb->setVelocity({INFINITY, 0, 0});
    rb->addExplosionForce(NAN, {0, 0, 0}, 1);
    // Forces act during a step, so a bad value that got through would show in the velocity only
    // after this.
    steps(1);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_TRUE(world->overlapSphere({NAN, 0, 0}, 1).empty());
    // The query is centred on the ball, so an empty result comes from the negative radius and not
    // from a lack of colliders.
    EXPECT_TRUE(world->overlapSphere({0, 0, 0}, -1).empty());
    EXPECT_FALSE(world->raycast({0, 5, 0}, {0, 0, 0}, 10));
}

// A settled scene is not polled each step; what code changes while it sleeps must still reach
// the physics world at the next step.
struct SleepingChange {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing; they get what
    // they need as arguments.
    void (*change)(SphereCollider& ball, PhysicsWorld& world);
    float minY, maxY;  // where the ball ends up
};
void PrintTo(const SleepingChange& c, std::ostream* os) { *os << c.label; }

class ChangesWhileAsleep : public PhysicsFixture, public ::testing::WithParamInterface<SleepingChange> {};

TEST_P(ChangesWhileAsleep, TakeEffect) {
    BoxCollider* floor = ground();
    // Matters to the layer case only, which turns off collisions between layers 8 and 9 and then
    // moves the ball to 9.
    floor->gameObject()->setLayer(8);
    SphereCollider* ball = sphere("Ball", {0, 0.5f, 0}, 0.5f);
    RigidBody* rb = body(ball);
    steps(200);
    ASSERT_TRUE(rb->isSleeping());
    GetParam().change(*ball, *world);
    steps(100);
    float y = ball->transform()->position().y;
    EXPECT_GE(y, GetParam().minY);
    EXPECT_LE(y, GetParam().maxY);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ChangesWhileAsleep,
    ::testing::Values(
        SleepingChange{"radius", [](SphereCollider& b, PhysicsWorld&) { b.radius = 1; }, 0.95f, 1.05f},
        SleepingChange{"scale", [](SphereCollider& b, PhysicsWorld&) { b.transform()->setLocalScale(Vec3(2)); }, 0.95f,
                       1.05f},
        SleepingChange{"layer",
                       [](SphereCollider& b, PhysicsWorld& w) {
                           w.ignoreLayerCollision(8, 9);
                           b.gameObject()->setLayer(9);
                       },
                       -1000, -1},
        SleepingChange{"unchanged", [](SphereCollider& b, PhysicsWorld&) { b.radius = 0.5f; }, 0.45f, 0.55f}),
    [](const auto& info) { return std::string(info.param.label); });

// Contacts report the velocities bodies had coming into the step; a body put to sleep reports
// none, whatever it had before.
TEST_F(PhysicsFixture, BodyPutToSleepReportsNoVelocityOfItsOwn) {
    struct Hits : Behaviour {
        std::vector<Vec3> seen;
        void onCollisionEnter(const Collision& c) override { seen.push_back(c.relativeVelocity); }
    };
    BoxCollider* crate = box("Crate", {0, 5, 0}, {1, 1, 1});
    RigidBody* rb = body(crate, false);
    rb->setVelocity({3, 0, 0});
    steps(5);
    rb->sleep();
    // Added after the crate has moved and gone to sleep, so it records only the contact with the
    // ball.
    auto* hits = crate->gameObject()->addComponent<Hits>();
    // Half the crate plus the ball's radius is 0.5 + 0.25 = 0.75, so at 0.7 the two already
    // overlap and touch in the very next step. The place is taken from the crate because it has
    // moved on in x by now.
    SphereCollider* ball = sphere("Ball", crate->transform()->position() + Vec3(0, 0.7f, 0), 0.25f);
    body(ball, false)->setVelocity({0, -5, 0});
    steps(1);
    ASSERT_EQ(hits->seen.size(), 1u);
    // A value of 3 in x would mean the speed from before the sleep was used. In y the crate sees
    // its own velocity less the ball's: 0 - (-5) = 5.
    EXPECT_NEAR(hits->seen[0].x, 0, 1e-3f);
    EXPECT_NEAR(hits->seen[0].y, 5, 1e-3f);
}

// Bodies write their poses back without the world comparing them again; a trigger carried by a
// body must still follow it, also after another body left the world and the list closed up.
TEST_F(PhysicsFixture, CarriedTriggerFollowsItsBodyAfterOthersLeave) {
    ground();
    std::vector<RigidBody*> balls;
    for (int i = 0; i < 3; ++i) balls.push_back(body(sphere("Ball", {3.0f * static_cast<float>(i), 5, 0}, 0.5f)));
    GameObject* carried = object("Carried", {6, 5, 0}, false);
    // The trigger has no body of its own and moves only through its parent, the third ball.
    carried->transform()->setParent(balls[2]->transform());
    auto* sensor = carried->addComponent<SphereCollider>();
    sensor->radius = 0.2f;
    sensor->isTrigger = true;
    steps(5);
    // Removes the first ball, not the last, so the bodies after it are the ones whose place in the
    // list can shift.
    engine.destroyImmediate(balls[0]->gameObject());
    steps(100);
    for (int i : {1, 2}) EXPECT_NEAR(balls[static_cast<size_t>(i)]->transform()->position().y, 0.5f, 0.05f) << i;
    // Looks where the third ball comes to rest, in all layers and with triggers included. The
    // probe is small, so a trigger left behind at y = 5 would not be found.
    std::vector<Collider*> found = world->overlapSphere({6, 0.5f, 0}, 0.05f, ~0u, true);
    EXPECT_NE(std::find(found.begin(), found.end(), sensor), found.end());
}
