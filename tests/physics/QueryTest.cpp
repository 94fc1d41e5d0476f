/*
 * Checks overlap, ray and sphere sweep queries in small scenes whose distances can be worked out
 * by hand. Overlap results become name lists through names() and are compared whole, so order
 * counts as much as content; rays and sweeps fill a hit whose object and distance are compared. No
 * test here runs a step, so queries have to see colliders as soon as they are placed or changed.
 */
#include <gtest/gtest.h>

#include "tests/physics/PhysicsFixture.h"

using namespace ms;
using mstest::PhysicsFixture;

namespace {
// Keeps the order of the query result, so a right set in a wrong order still fails.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name());
    return out;
}
}  // namespace

TEST_F(PhysicsFixture, OverlapSphereListsOverlappingCollidersInRegistrationOrder) {
    box("Far", {2.4f, 0, 0}, {1, 1, 1});  // its face is 1.9 away: inside a radius of 2
    sphere("Near", {0.5f, 0, 0}, 0.2f);
    sphere("Zone", {0, 0, -1}, 0.5f, true);
    sphere("Outside", {0, 3, 0}, 0.5f);  // 2.5 away
    SphereCollider* off = sphere("Off", {0, 0, 0}, 0.5f);
    off->setEnabled(false);
    BoxCollider* onBody = box("Crate", {-1, 0, 0}, {1, 1, 1});
    // A collider on a body stands between static ones in registration order, so a result grouped
    // by static and moving would fail.
    body(onBody, false);
    // Unrotated, its nearest face would be 2.1 away and out of reach. Turned by 45 degrees, the
    // corner comes to 2.6 - 0.71, so the test fails if the rotation is ignored.
    box("Rotated", {0, -2.6f, 0}, {1, 1, 1})->transform()->setEulerAngles({0, 0, 45});  // corner reaches 1.89

    EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 2)),
              (std::vector<std::string>{"Far", "Near", "Zone", "Crate", "Rotated"}));
    // Triggers are included unless the last argument is false, which drops only Zone.
    EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 2, kAllLayers, false)),
              (std::vector<std::string>{"Far", "Near", "Crate", "Rotated"}));
    off->setEnabled(true);
    // At radius 0.1 the others are out of reach: Near starts 0.3 away, Zone and Crate 0.5. Off is
    // found again without a step in between.
    EXPECT_EQ(names(world->overlapSphere({0, 0, 0}, 0.1f)), (std::vector<std::string>{"Off"}));
}

TEST_F(PhysicsFixture, OverlapSphereHonoursLayersAndSeesEachChildCollider) {
    GameObject* robot = object("Robot", {0, 0, 0});
    robot->addComponent<RigidBody>()->useGravity = false;
    const char* parts[] = {"Body", "Head", "Gun"};
    for (int i = 0; i < 3; ++i) {
        GameObject* p = engine.createObject(parts[i], robot->transform());
        // The parts stand at y = 0, 2 and 4. Around y = 2, a radius of 0.6 ends at 1.4 and 2.6,
        // short of Body's top at 0.5 and Gun's bottom at 3.5, while a radius of 2 reaches all
        // three.
        p->transform()->setLocalPosition({0, static_cast<float>(i) * 2, 0});
        p->addComponent<SphereCollider>()->radius = 0.5f;
        if (i == 2) p->setLayer(5);
    }
    EXPECT_EQ(names(world->overlapSphere({0, 2, 0}, 0.6f)), (std::vector<std::string>{"Head"}));
    EXPECT_EQ(names(world->overlapSphere({0, 2, 0}, 2)), (std::vector<std::string>{"Body", "Head", "Gun"}));
    // Bit n of the mask stands for layer n, so this keeps layer 5 alone and the inverted mask
    // keeps everything else.
    EXPECT_EQ(names(world->overlapSphere({0, 2, 0}, 2, 1u << 5)), (std::vector<std::string>{"Gun"}));
    EXPECT_EQ(names(world->overlapSphere({0, 2, 0}, 2, ~(1u << 5))), (std::vector<std::string>{"Body", "Head"}));
}

TEST_F(PhysicsFixture, RaycastFindsTheNearestMatchingCollider) {
    box("Wall1", {0, 0, 5}, {4, 4, 0.2f});
    box("Wall2", {0, 0, 8}, {4, 4, 0.2f})->gameObject()->setLayer(3);
    sphere("Zone", {0, 0, 2}, 0.5f, true);
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 2}, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, false));
    EXPECT_EQ(hit.gameObject()->name(), "Wall1");
    // The wall is 0.2 thick, so its near face is at 5 - 0.1. The normal points back towards the
    // start of the ray.
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 3));
    EXPECT_EQ(hit.gameObject()->name(), "Wall2");
    // The limit of 4.5 ends before that face at 4.9, and Zone is left out as a trigger.
    EXPECT_FALSE(world->raycast({0, 0, 0}, {0, 0, 1}, 4.5f, kAllLayers, false));

    auto all = world->raycastAll({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 3u);
    // Zone was registered last but is nearest, so the list is sorted by distance.
    EXPECT_EQ(all[0].gameObject()->name(), "Zone");
    EXPECT_EQ(all[2].gameObject()->name(), "Wall2");
}

TEST_F(PhysicsFixture, SphereCastStopsWhereTheSphereTouches) {
    box("Wall", {0, 0, 5}, {4, 4, 0.2f});
    sphere("Beside", {1.2f, 0, 2}, 0.5f);  // a ray would miss it; a 1 m sphere does not
    RaycastHit hit;
    // Beside is 1.2 off the path. Radii 1 + 0.5 reach it, while 0.3 + 0.5 in the next sweep pass
    // it by.
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 1, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "Beside");
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    // The distance is how far the sphere's centre travels: the face at 4.9 less the radius of 0.3.
    // The last sweep, limited to 4, therefore finds nothing.
    EXPECT_NEAR(hit.distance, 4.6f, 0.02f);
    EXPECT_FALSE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 4));
}

// What a sweep leaves out never hides what lies beyond it: the caster's own parts (a body and a
// static child), triggers and other layers, before the wall behind them.
TEST_F(PhysicsFixture, SphereCastLeavesOutTheCastersOwnCollidersTriggersAndOtherLayers) {
    box("Wall", {0, 0, 8}, {4, 4, 0.2f});
    GameObject* robot = object("Robot", {0, 0, 0});
    robot->addComponent<RigidBody>()->useGravity = false;
    robot->addComponent<SphereCollider>()->radius = 0.5f;  // the sweep starts inside it
    GameObject* shield = engine.createObject("Shield", robot->transform());
    shield->transform()->setLocalPosition({0, 0, 2});
    shield->addComponent<BoxCollider>()->size = {2, 2, 0.2f};
    sphere("Zone", {0, 0, 4}, 0.5f, true);
    box("Glass", {0, 0, 6}, {4, 4, 0.2f})->gameObject()->setLayer(3);

    RaycastHit hit;
    // Robot, Shield, Zone, Glass and Wall stand in this order along z, and each sweep leaves out
    // one more. Even with nothing left out, the sphere the sweep starts inside is not the hit.
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.gameObject()->name(), "Shield");
    // Passing the robot's transform also leaves out Shield, its child.
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, kAllLayers, true, robot->transform()));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, kAllLayers, false, robot->transform()));
    EXPECT_EQ(hit.gameObject()->name(), "Glass");
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, ~(1u << 3), false, robot->transform()));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    // The face at 7.9 less the radius of 0.3; the ray at the end of this test has no radius and
    // gives 7.9.
    EXPECT_NEAR(hit.distance, 7.6f, 0.02f);
    // Leaving out a part leaves out only that part.
    ASSERT_TRUE(world->sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100, kAllLayers, false, shield->transform()));
    EXPECT_EQ(hit.gameObject()->name(), "Glass");

    // A ray leaves out the same, and is otherwise raycastAll's first hit.
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, true));
    EXPECT_EQ(hit.gameObject()->name(), "Shield");
    EXPECT_EQ(hit.collider, world->raycastAll({0, 0, 0}, {0, 0, 1}, 100).front().collider);
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, 100, kAllLayers, true, robot->transform()));
    EXPECT_EQ(hit.gameObject()->name(), "Zone");
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1u << 3), false, robot->transform()));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
}

// Two colliders hit at the same distance: the nearest hit goes to the one registered first,
// whichever Bullet reports first.
TEST_F(PhysicsFixture, RaycastTiesGoToTheColliderRegisteredFirst) {
    BoxCollider* first = box("First", {0, 0, 5}, {2, 2, 1});
    box("Second", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(world->raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider, first);
    // From the other side both faces are again 4.5 away, so the tie must go the same way in either
    // direction.
    ASSERT_TRUE(world->raycast({0, 0, 10}, {0, 0, -1}, hit, 100));
    EXPECT_EQ(hit.collider, first);
}

TEST_F(PhysicsFixture, ShorthandsUseTheRunningWorld) {
    box("Wall", {0, 0, 5}, {4, 4, 0.2f});
    // These free functions take no world and find the one this fixture's engine is running.
    EXPECT_TRUE(physics::raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_EQ(physics::overlapSphere({0, 0, 5}, 0.5f).size(), 1u);
}
