/*
 * Checks how static colliders become a walkable mesh and how agents travel over it. GoogleTest
 * builds the fixture anew for each test, so no mesh, scene or agent carries over from one to the
 * next. The walking tests keep one order: lay out geometry, call rebuild, add agents on the
 * finished mesh, set destinations, then run frames and read the transforms back. The scene tests
 * let the engine's own frames do building too, and watch hasMesh, rebuildPending and meshBuilds to
 * see when it happens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

using namespace ms;

namespace {

struct NavFixture : ::testing::Test {
    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and addModule needs an
    // engine that already exists.
    Navigation* nav = engine.addModule<Navigation>();

    // The size is the full extent, centred on pos. The collider is returned so that a test can
    // still make it a trigger, give it a body or parent its object before the mesh is built.
    BoxCollider* box(const std::string& name, Vec3 pos, Vec3 size) {
        GameObject* go = engine.createObject(name);
        go->transform()->setPosition(pos);
        auto* b = go->addComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    // The centre lies half the thickness below zero, which puts the top face at y = -0.5 + 0.5 =
    // 0. The ground reaches from -15 to 15 in x and z.
    void ground() { box("Ground", {0, -0.5f, 0}, {30, 1, 30}); }
    // May run before there is a mesh: the scene tests create their walker first and expect it to
    // be on the mesh once one has been built.
    NavAgent* agent(const std::string& name, Vec3 pos) {
        GameObject* go = engine.createObject(name);
        go->transform()->setPosition(pos);
        return go->addComponent<NavAgent>();
    }
    // Frames have a fixed length, so a count stands for game time: frames(60) is one second at
    // normal time scale.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
    }
    // Leaves height out, because obstacles are centred at y = 1 while agents walk at about y = 0;
    // a full distance would hide how close they come.
    static float flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }
};

}  // namespace

TEST_F(NavFixture, BuildsFromStaticSolidCollidersOnly) {
    EXPECT_FALSE(nav->rebuild());  // nothing to walk on
    ground();
    box("Wall", {0, 1, 0}, {20, 2, 1});
    // Neither of these blocks a path.
    box("Crate", {-3, 0.5f, 0}, {1, 1, 1})->gameObject()->addComponent<RigidBody>();
    BoxCollider* zone = box("Zone", {3, 1, 0}, {1, 2, 1});
    zone->isTrigger = true;
    ASSERT_TRUE(nav->rebuild());
    EXPECT_GT(nav->polygonCount(), 0);

    Vec3 p;
    ASSERT_TRUE(nav->samplePosition({5, 0.5f, 5}, p));
    EXPECT_NEAR(p.y, 0, 0.15f);
    // The point is 0.5 from the wall's long faces and 1 from its top and bottom, so a search
    // limited to 0.4 cannot reach anything outside the wall.
    EXPECT_FALSE(nav->samplePosition({0, 1, 0}, p, 0.4f));  // inside the wall

    auto path = nav->calculatePath({0, 0, -5}, {0, 0, 5});
    ASSERT_GE(path.size(), 3u);  // round an end of the wall
    // The wall ends at x = -10 and x = 10, so a path round it needs a corner beyond 10 on one
    // side. Taking the absolute value accepts either end.
    float longest = 0;
    for (const Vec3& c : path) longest = std::max(longest, std::abs(c.x));
    EXPECT_GT(longest, 10);
    auto direct = nav->calculatePath({-3, 0, -5}, {-3, 0, -1});
    EXPECT_EQ(direct.size(), 2u);  // straight across the crate's place
}

TEST_F(NavFixture, LoadingASceneBuildsTheMesh) {
    engine.registerScene("Level", 0, [this](Scene&) {
        ground();
        agent("Walker", {2, 0, 2});
        return true;
    });
    engine.loadScene("Level");
    frames(1);
    EXPECT_TRUE(nav->hasMesh());
    NavAgent* a = engine.find("Walker")->getComponent<NavAgent>();
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavFixture, ALevelSwitchedOnAfterLoadingIsWalkedOn) {
    // The scene's levels are all off when it loads; its start switches one on.
    engine.registerScene("Levels", 0, [this](Scene&) {
        GameObject* level = engine.createObject("Level1");
        level->setActive(false);
        // Parenting the ground under the inactive level is what switches it off; the collider
        // itself is never disabled. The walker stays outside the level and is active from the
        // start.
        box("Ground", {0, -0.5f, 0}, {30, 1, 30})->transform()->setParent(level->transform());
        agent("Walker", {2, 0, 2});
        return true;
    });
    engine.loadScene("Levels");
    frames(1);
    EXPECT_FALSE(nav->hasMesh());
    engine.activeScene()->findPath("Level1")->setActive(true);
    // Switching the level on only marks the mesh as out of date. The build itself comes with the
    // next frame, so the flag has to be read before that frame runs.
    EXPECT_TRUE(nav->rebuildPending());
    frames(1);
    EXPECT_TRUE(nav->hasMesh());
    EXPECT_TRUE(engine.find("Walker")->getComponent<NavAgent>()->isOnNavMesh());

    // What comes and goes in play without holding walkable geometry leaves the mesh alone;
    // switching geometry off rebuilds without it.
    GameObject* marker = engine.createObject("Marker");
    marker->setActive(false);
    marker->setActive(true);
    EXPECT_FALSE(nav->rebuildPending());
    engine.activeScene()->findPath("Level1")->setActive(false);
    frames(1);
    EXPECT_FALSE(nav->hasMesh());
}

TEST_F(NavFixture, ALevelStartBuildsTheMeshOnceAndSameInputsReuseIt) {
    engine.registerScene("Levels", 0, [this](Scene&) {
        GameObject* level = engine.createObject("Level1");
        level->setActive(false);
        box("Ground", {0, -0.5f, 0}, {30, 1, 30})->transform()->setParent(level->transform());
        GameObject* stage = engine.createObject("Stage1");
        stage->setActive(false);
        box("Wall", {0, 1, 0}, {20, 2, 1})->transform()->setParent(stage->transform());
        agent("Walker", {2, 0, 2});
        return true;
    });
    engine.loadScene("Levels");
    frames(1);
    // Later counts are compared with this one, so the test does not depend on how many builds
    // loading itself took.
    const int atLoad = nav->meshBuilds();

    // The game switches the level on and asks for the mesh at once, as a level start does;
    // the switch's own pending rebuild must not build it again at the animation step.
    engine.activeScene()->findPath("Level1")->setActive(true);
    ASSERT_TRUE(nav->rebuild());
    // Gives the rebuild left pending by setActive time to run. It must find the inputs unchanged
    // since the explicit rebuild and leave the count at atLoad + 1.
    frames(2);
    EXPECT_EQ(nav->meshBuilds(), atLoad + 1);
    const int polygons = nav->polygonCount();
    auto across = nav->calculatePath({0, 0, -5}, {0, 0, 5});
    // Two points mean a straight line from start to end: the wall at z = 0 belongs to Stage1,
    // which is still off.
    EXPECT_EQ(across.size(), 2u);

    // Nothing changed: the mesh in use serves again, and agents are still on it.
    ASSERT_TRUE(nav->rebuild());
    // A rebuild with equal inputs still returns true, but it counts as no build and must give the
    // same polygons and the same path.
    EXPECT_EQ(nav->meshBuilds(), atLoad + 1);
    EXPECT_EQ(nav->polygonCount(), polygons);
    EXPECT_EQ(nav->calculatePath({0, 0, -5}, {0, 0, 5}), across);
    frames(1);
    EXPECT_TRUE(engine.find("Walker")->getComponent<NavAgent>()->isOnNavMesh());

    // New geometry, moved geometry or new settings are built; going back to an earlier set of
    // colliders is built too (only the mesh in use is kept).
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // This is the transform of Stage1, the wall's parent; moving it carries the wall along.
    Transform* wall = engine.activeScene()->findPath("Stage1")->transform();
    std::vector<Change> changes = {
        {"stage switched on", [&] { engine.activeScene()->findPath("Stage1")->setActive(true); }},
        {"wall moved",
         [&] {
             wall->setPosition({0, 0, 3});
         }},
        {"settings",
         [&] {
             // Works on a copy, so the module learns of the new radius only through setSettings.
             NavBuildSettings st = nav->settings();
             st.agentRadius = 0.6f;
             nav->setSettings(st);
         }},
        {"stage switched off", [&] { engine.activeScene()->findPath("Stage1")->setActive(false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        int before = nav->meshBuilds();
        c.apply();
        // Called straight after the change, with no frame between, so the one extra build counted
        // below comes from this call.
        ASSERT_TRUE(nav->rebuild());
        EXPECT_EQ(nav->meshBuilds(), before + 1);
    }
    EXPECT_GE(nav->calculatePath({0, 0, -5}, {0, 0, 5}).size(), 2u);
}

// The last two differ in how the mesh treats them: a carved obstacle cuts a hole in it, while an
// avoided one leaves the mesh whole and agents have to steer round it.
enum class Blocker { Wall, CarvedBox, CarvedCylinder, AvoidedCylinder };

struct BlockerCase {
    const char* label;
    Blocker blocker;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const BlockerCase& c, std::ostream* os) { *os << c.label; }

class AroundObstacles : public NavFixture, public ::testing::WithParamInterface<BlockerCase> {};

// Agents cross the ground through a blocker in the middle and must go round it.
TEST_P(AroundObstacles, AgentsReachTheirTargets) {
    ground();
    Blocker kind = GetParam().blocker;
    // Just one of these becomes non-zero, and that later selects the box check or the round check.
    float halfWidth = 0, radius = 0;
    if (kind == Blocker::Wall) {
        box("Wall", {0, 1, 0}, {10, 2, 1});
        halfWidth = 5;
    } else {
        GameObject* go = engine.createObject("Obstacle");
        auto* o = go->addComponent<NavObstacle>();
        o->carving = kind != Blocker::AvoidedCylinder;
        if (kind == Blocker::CarvedBox) {
            o->shape = NavObstacleShape::Box;
            // Same footprint as the static wall, x from -5 to 5 and z from -0.5 to 0.5, so both
            // cases share one check.
            o->size = {10, 2, 1};
            halfWidth = 5;
        } else {
            o->shape = NavObstacleShape::Capsule;
            o->radius = kind == Blocker::AvoidedCylinder ? 0.8f : 2;
            radius = o->radius;
        }
        go->transform()->setPosition({0, 1, 0});
    }
    ASSERT_TRUE(nav->rebuild());
    struct Trip {
        Vec3 from, to;
    };
    // The two agents walk in opposite directions, and both straight lines run through or close by
    // the blocker. Neither is aimed at its exact centre.
    const Trip trips[] = {{{0.3f, 0, -8}, {0.3f, 0, 8}}, {{-1, 0, 8}, {-1, 0, -8}}};
    std::vector<NavAgent*> agents;
    for (const Trip& t : trips) {
        agents.push_back(agent("A", t.from));
        ASSERT_TRUE(agents.back()->isOnNavMesh());
        ASSERT_TRUE(agents.back()->setDestination(t.to));
    }
    // 1800 frames are 30 seconds. The position is checked after each one, because an agent that
    // cut through the blocker could still end at its target.
    for (int i = 0; i < 60 * 30; ++i) {
        frames(1);
        for (NavAgent* a : agents) {
            Vec3 p = a->transform()->position();
            if (halfWidth > 0) {
                // Being inside takes both conditions: an agent passing the end at x = 5.2, z = 0
                // is outside, and so is one at x = 0, z = 2.
                ASSERT_FALSE(std::abs(p.x) < halfWidth && std::abs(p.z) < 0.5f) << "inside at frame " << i;
            } else {
                // Allows a fifth of the radius as slack: the limit is 1.6 for the carved cylinder
                // and 0.64 for the avoided one.
                ASSERT_GT(flat(p, {0, 0, 0}), radius * 0.8f) << "inside at frame " << i;
            }
        }
    }
    // Agents were added in the order of the trips, so the same index gives an agent and its own
    // target.
    for (size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(flat(agents[i]->transform()->position(), trips[i].to), 0.3f) << i;
        EXPECT_LT(agents[i]->remainingDistance(), 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Blockers, AroundObstacles,
                         ::testing::Values(BlockerCase{"StaticWall", Blocker::Wall},
                                           BlockerCase{"CarvedBox", Blocker::CarvedBox},
                                           BlockerCase{"CarvedCylinder", Blocker::CarvedCylinder},
                                           BlockerCase{"AvoidedCylinder", Blocker::AvoidedCylinder}),
                         [](const auto& info) { return std::string(info.param.label); });

// An obstacle that is avoided, not carved, stands in the crowd where it is now: moved into an
// agent's way, and again after the mesh is built anew, it is gone round there, not where it was.
TEST_F(NavFixture, AgentsGoRoundAMovedObstacleWhereItIsNow) {
    ground();
    GameObject* go = engine.createObject("Obstacle");
    auto* o = go->addComponent<NavObstacle>();
    o->carving = false;
    o->shape = NavObstacleShape::Capsule;
    o->radius = 0.8f;
    go->transform()->setPosition({6, 1, 0});  // beside the way at first
    ASSERT_TRUE(nav->rebuild());
    NavAgent* a = agent("A", {0.3f, 0, -8});
    ASSERT_TRUE(a->setDestination({0.3f, 0, 8}));
    bool rebuilt = false;
    for (int i = 0; i < 60 * 30; ++i) {
        if (i == 30) go->transform()->setPosition({0, 1, -3});
        if (i == 200) {
            // Stands in a corner well away from the route. Without a changed input, rebuild would
            // keep the mesh in use and the test would not cover a new one.
            box("Far", {12, 1, 12}, {1, 2, 1});  // new inputs: a new mesh
            ASSERT_TRUE(nav->rebuild());
            rebuilt = true;
            // Moved only after the rebuild, so the new mesh was made while the obstacle still
            // stood at z = -3, and the agent must still react to z = 3.
            go->transform()->setPosition({0, 1, 3});
        }
        frames(1);
        if (i > 31) { ASSERT_GT(flat(a->transform()->position(), go->transform()->position()), 0.8f * 0.8f) << i; }
    }
    EXPECT_TRUE(rebuilt);
    EXPECT_LT(flat(a->transform()->position(), {0.3f, 0, 8}), 0.3f);
}

TEST_F(NavFixture, AgentsSteerRoundEachOther) {
    ground();
    ASSERT_TRUE(nav->rebuild());
    NavAgent* a = agent("A", {-6, 0, 0});
    // The slight offset in z keeps the two from meeting exactly head on.
    NavAgent* b = agent("B", {6, 0, 0.1f});
    a->setDestination({6, 0, 0});
    b->setDestination({-6, 0, 0});
    // Starts above the first real distance of about 12, so the first frame already replaces it.
    float closest = 100;
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        closest = std::min(closest, flat(a->transform()->position(), b->transform()->position()));
    }
    EXPECT_GT(closest, 0.7f);  // radii 0.5 each: they did not walk through each other
    EXPECT_LT(flat(a->transform()->position(), {6, 0, 0}), 0.3f);
    EXPECT_LT(flat(b->transform()->position(), {-6, 0, 0}), 0.3f);
}

TEST_F(NavFixture, AgentControls) {
    ground();
    ASSERT_TRUE(nav->rebuild());
    // Far outside the ground, which ends at 15. Such an agent refuses a destination until warp has
    // put it on the mesh.
    NavAgent* off = agent("Off", {100, 0, 100});
    EXPECT_FALSE(off->isOnNavMesh());
    EXPECT_FALSE(off->setDestination({0, 0, 0}));
    EXPECT_TRUE(off->warp({1, 0, 1}));
    EXPECT_TRUE(off->isOnNavMesh());

    NavAgent* a = agent("A", {-8, 0, 0});
    a->speed = 2;
    a->stoppingDistance = 3;
    ASSERT_TRUE(a->setDestination({8, 0, 0}));
    frames(2);
    float before = a->remainingDistance();
    // From x = -8 to 8 is 16; at speed 2 the first two frames cover less than 0.07 of it. The
    // stopping distance is not taken off.
    EXPECT_NEAR(before, 16, 0.5f);
    frames(60);
    // One second at speed 2 covers at most 2, and asking for 1.5 leaves room for getting up to
    // speed.
    EXPECT_LT(a->remainingDistance(), before - 1.5f);
    EXPECT_LE(glm::length(a->velocity()), 2.01f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 5);  // faces where it goes

    a->isStopped = true;
    // A second to come to rest before the position is noted; after that it must not drift.
    frames(60);
    Vec3 held = a->transform()->position();
    frames(30);
    EXPECT_LT(flat(a->transform()->position(), held), 1e-3f);
    a->isStopped = false;
    // The destination survived the stop, so no new one is set. About 14 remain, less the stopping
    // distance of 3: 11 at speed 2 takes some 5.5 of these 10 seconds.
    frames(60 * 10);
    EXPECT_NEAR(flat(a->transform()->position(), {8, 0, 0}), 3, 0.3f);  // stopped short

    // Moving the object by code puts the agent there.
    a->transform()->setPosition({0, 0, 5});
    frames(1);
    EXPECT_LT(flat(a->nextPosition(), {0, 0, 5}), 0.1f);
}

TEST_F(NavFixture, TimeScaleZeroFreezesAgents) {
    ground();
    ASSERT_TRUE(nav->rebuild());
    NavAgent* a = agent("A", {-5, 0, 0});
    a->setDestination({5, 0, 0});
    // Gets the agent moving first, so that the freeze is tested on one with speed and a path.
    frames(30);
    engine.setTimeScale(0);
    Vec3 p = a->transform()->position();
    frames(30);
    EXPECT_EQ(a->transform()->position(), p);
}
