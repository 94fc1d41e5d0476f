// The shipped level scene as a player meets it: what its own data sets up at the start of a level
// and what the player's death leaves on screen.
#include <gtest/gtest.h>

#include "engine/kits/Minimap.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyFireGrounded.h"
#include "game/player/PlayerShootingControls.h"
#include "tests/support/GamePlayFixture.h"

using mstest::GamePlayFixture;

namespace {

struct LevelScene : GamePlayFixture {
    int objectsNamed(const std::string& name) {
        int n = 0;
        engine->forEachObject([&](ms::GameObject& g) { n += g.name() == name; return true; });
        return n;
    }
};

}  // namespace

TEST_F(LevelScene, FirstStompOfALevelWaitsForItsWholeCoolDown) {
    startLevel(0);
    auto* psc = gm()->robotPlayer->getComponent<PlayerShootingControls>();
    ASSERT_TRUE(psc && psc->stompButton);
    auto* overlay = psc->stompButton->transform()->child(0)->gameObject();
    auto* button = psc->stompButton->getComponent<ms::Button>();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(overlay->getComponent<ms::Image>()->fillAmount(), 0);

    psc->StompAnim();
    run(0.1);
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(overlay->activeSelf());
    run(2.8);
    EXPECT_FALSE(button->interactable);
    run(0.2);
    EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(overlay->getComponent<ms::Image>()->fillAmount(), 0);
}

TEST_F(LevelScene, DeathBlastStaysTheTwoSecondsTheManagerGivesIt) {
    startLevel(0);
    ASSERT_TRUE(gm()->blast);
    const std::string blast = gm()->blast->root().name();
    gm()->ReducePlayerHealth(200);
    frames(1);
    EXPECT_EQ(objectsNamed(blast), 1);
    run(1.85);
    EXPECT_EQ(objectsNamed(blast), 1);
    run(0.2);
    EXPECT_EQ(objectsNamed(blast), 0);
}

namespace {

// The same scene with the physics world and the navigation of the game's own run.
struct LevelWorld : LevelScene {
    ms::Navigation* nav = nullptr;
    void SetUp() override {
        LevelScene::SetUp();
        engine->addModule<ms::PhysicsWorld>();
        nav = engine->addModule<ms::Navigation>();
    }
    int named(const std::string& name) { return objectsNamed(name); }
};

}  // namespace

TEST_F(LevelWorld, EachPlayableLevelBuildsTheNavigationItsEnemiesWalkOn) {
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        startLevel(index);
        frames(1);
        EXPECT_TRUE(nav->hasMesh());
        EXPECT_EQ(logCount("Navigation: no static colliders to build a navigation mesh from"), 0);
        gm()->StartingGame();
        frames(2);
        int walkers = 0;
        for (auto* agent : stats()->Checkpoints[0]->getComponentsInChildren<ms::NavAgent>()) {
            EXPECT_TRUE(agent->isOnNavMesh()) << agent->gameObject()->name();
            ++walkers;
        }
        EXPECT_GT(walkers, 0);
    }
}

TEST_F(LevelWorld, VolleysFiredInOneFrameAllFly) {
    startLevel(0);
    auto* psc = gm()->robotPlayer->getComponent<PlayerShootingControls>();
    ASSERT_TRUE(psc && psc->player_Bullet);
    const std::string bullet = psc->player_Bullet->root().name();
    for (int i = 0; i < 3; ++i) psc->FireBullet(true);
    run(0.1);
    EXPECT_EQ(named(bullet), 6);
}

TEST_F(LevelWorld, GunnerVolleysHitAStandingRobotTenMetresAway) {
    startLevel(0);
    frames(1);
    std::vector<std::string> errors;
    auto gunnerT = assets->templ("GroundGunner", &errors);
    ASSERT_TRUE(gunnerT);
    ms::Transform* robot = gm()->robotPlayer->transform();
    const ms::Vec3 at = robot->position() + robot->forward() * 10.0f;
    auto* gunner = engine->instantiate(*gunnerT, at, ms::Quat(1, 0, 0, 0))->getComponent<EnemyFireGrounded>();
    ASSERT_TRUE(gunner);
    const float before = gm()->playerHealth;
    run(0.1 + 4 * gunner->fireRate + 1.0);   // five volleys and the last one's flight
    const float hits = (before - gm()->playerHealth) / 1.5f;
    EXPECT_GE(hits, 4.0f);
}

TEST_F(LevelScene, MinimapFollowsTheStartingFormFromTheFirstFrame) {
    struct Case { int level; const char* form; };
    for (Case c : {Case{0, "ArmaturePilot_Robot Instance"}, Case{4, "FormulaCar"}, Case{7, "JetModel"}}) {
        SCOPED_TRACE(c.level);
        startLevel(c.level);
        ASSERT_TRUE(gm()->miniMapView);
        ASSERT_TRUE(gm()->miniMapView->target);
        EXPECT_EQ(gm()->miniMapView->target->gameObject()->name(), c.form);
    }
}

TEST_F(LevelScene, StoredSkinOutsideTheNinePlaysAsSkinZero) {
    for (int stored : {-1, 9, 42}) {
        SCOPED_TRACE(stored);
        store().setInt("VehicleIndex", stored);
        startLevel(4);   // the car level starts in the car of the skin's group
        EXPECT_EQ(gm()->robotselection, 0);
        ASSERT_TRUE(gm()->activePlayer);
        EXPECT_EQ(gm()->activePlayer, gm()->Cars[0]);
        EXPECT_TRUE(shown(gm()->activePlayer));
        EXPECT_EQ(store().getInt("VehicleIndex"), stored);   // what was stored stays
    }
}
