/*
 * These tests place objects in a bare engine and check where the map puts them, relative to its
 * target and scaled by viewSize. Map coordinates run from the target at 0 to an edge of the view
 * at 1 or -1. Marker calls take the marked object and also find a marker on its child.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/kits/Minimap.h"

using namespace ms;

TEST(Minimap, FollowsItsTargetAndListsShownMarkers) {
    Engine engine;
    auto* map = engine.createObject("MiniMap")->addComponent<Minimap>();
    // This is the full width, so the edge is 50 m from the target and 25 m reads as 25 / 50 = 0.5.
    map->viewSize = 100;
    GameObject* player = engine.createObject("RobotPlayer");
    player->transform()->setPosition(Vec3(10, 0, 10));
    map->setTarget(player);
    EXPECT_EQ(Minimap::main(), map);

    GameObject* enemy = engine.createObject("Enemy");
    enemy->transform()->setPosition(Vec3(35, 0, 10));
    enemy->addComponent<MinimapMarker>()->color = Color{1, 0, 0, 1};
    GameObject* pickup = engine.createObject("Pickup");
    pickup->transform()->setPosition(Vec3(10, 0, 200));                               // off the map
    engine.createObject("icon", pickup->transform())->addComponent<MinimapMarker>();  // marker on a child

    // The pickup is 190 m away, far past the 50 m edge, yet it is still listed. Callers must test
    // inView before drawing an entry.
    auto ms = map->markers();
    ASSERT_EQ(ms.size(), 2u);
    EXPECT_EQ(ms[0].object, enemy);
    EXPECT_NEAR(ms[0].mapPosition.x, 0.5f, 1e-5);  // 25 m right of a 100 m view's centre
    EXPECT_NEAR(ms[0].mapPosition.y, 0.0f, 1e-5);
    EXPECT_TRUE(ms[0].inView);
    EXPECT_FALSE(ms[1].inView);

    // The view moves with its target.
    player->transform()->setPosition(Vec3(35, 0, 10));
    EXPECT_NEAR(map->markers()[0].mapPosition.x, 0.0f, 1e-5);

    EXPECT_TRUE(Minimap::hideMarker(*enemy));
    EXPECT_EQ(map->markers().size(), 1u);
    EXPECT_TRUE(Minimap::showMarker(*enemy));
    EXPECT_EQ(map->markers().size(), 2u);

    // Removal is at once, not at the end of the frame.
    EXPECT_TRUE(Minimap::removeMarker(*pickup));
    EXPECT_EQ(map->markers().size(), 1u);
    // With its marker gone the object has nothing to show, so the call reports false although the
    // object itself still exists.
    EXPECT_FALSE(Minimap::showMarker(*pickup));
    engine.runFrame(0.02);
    EXPECT_EQ(Minimap::markerOf(*pickup), nullptr);
    EXPECT_EQ(map->markers().size(), 1u);
}

TEST(Minimap, RotatingViewPutsTheTargetsFacingUp) {
    Engine engine;
    auto* map = engine.createObject("MiniMap")->addComponent<Minimap>();
    map->viewSize = 20;
    map->rotateWithTarget = true;
    GameObject* player = engine.createObject("p");
    player->transform()->setEulerAngles(Vec3(0, 90, 0));  // facing +X
    map->setTarget(player);
    // The point is 5 m ahead of a target that faces +X. Half the view is 10 m, so it lands at 5 /
    // 10 = 0.5 straight up, with nothing sideways.
    Vec2 ahead = map->mapPoint(Vec3(5, 0, 0));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-4);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4);
}
