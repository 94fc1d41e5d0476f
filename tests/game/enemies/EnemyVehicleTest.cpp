// Armed enemy cars (chase, engage, launch, retarget at a change of form) and the enemy missiles.
#include <set>

#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/DamageManager_Player.h"
#include "game/enemies/EnemyCarAI.h"
#include "game/enemies/EnemyMissiles.h"
#include "game/enemies/MuscleCarHealthFunctionality.h"
#include "game/world/WaypointRider.h"
#include "tests/game/enemies/ArenaFixture.h"

using combattest::ArenaFixture;

namespace {

class EnemyVehicle : public ArenaFixture {
protected:
    EnemyCarAI* car(const std::string& kind, ms::Vec3 at) {
        ms::GameObject* go = place(kind, at);
        return go ? go->getComponent<EnemyCarAI>() : nullptr;
    }
    // A missile template of the assets launched from `at` along +z.
    ms::GameObject* missile(const std::string& kind, ms::Vec3 at) { return place(kind, at); }
    ms::GameObject* wall(ms::Vec3 at, const std::string& tag = "Untagged") {
        ms::GameObject* w = engine.createObject("Wall");
        w->setTag(tag);
        w->transform()->setPosition(at);
        box(w, ms::Vec3(6, 6, 0.5f));
        return w;
    }
};

TEST_F(EnemyVehicle, CarChasesThenStopsAndLaunchesAtItsFireRate) {
    player->transform()->setPosition(ms::Vec3(0, 0, -30));
    EnemyCarAI* c = car("ShootingCar", ms::Vec3(0, 0, 30));
    ASSERT_TRUE(c && c->Navigator);
    EXPECT_EQ(c->TargetPlayer.get(), player->transform());
    runFor(2);
    EXPECT_LT(c->transform()->position().z, 20);  // on its way
    runFor(6);
    // Engaged: stopped, wheels paused, facing the player, missiles every 2.5 s.
    EXPECT_FALSE(c->Navigator->enabled());
    EXPECT_FALSE(c->FrontWheelAnimator->enabled());
    ms::Vec3 to = player->transform()->position() - c->transform()->position();
    EXPECT_GT(glm::dot(c->transform()->forward(), glm::normalize(to)), 0.95f);
    EXPECT_FALSE(c->CanFire);
    float before = gm->playerHealth;
    runFor(5.1);
    EXPECT_LT(gm->playerHealth, before);
    EXPECT_EQ(std::fmod(before - gm->playerHealth, 2.0f), 0.0f);  // whole missiles of 2

    // The player drives off: the car follows again; its reload goes on.
    player->transform()->setPosition(ms::Vec3(0, 0, -40));
    runFor(0.2);
    EXPECT_TRUE(c->Navigator->enabled());
    EXPECT_TRUE(c->FrontWheelAnimator->enabled());
}

TEST_F(EnemyVehicle, FlyingCarLeavesItsWheelAnimationAlone) {
    player->transform()->setPosition(ms::Vec3(0, 0, 0));
    EnemyCarAI* c = car("FlyingCar", ms::Vec3(0, 0, 12));
    ASSERT_TRUE(c->FlyingCar);
    ms::Animator* wheels = c->transform()->find("Wheels")->gameObject()->getComponent<ms::Animator>();
    c->FrontWheelAnimator = wheels;  // even with one set, a flyer does not touch it
    runFor(0.5);
    EXPECT_FALSE(c->Navigator->enabled());
    EXPECT_TRUE(wheels->enabled());
    player->transform()->setPosition(ms::Vec3(0, 0, -30));
    runFor(0.2);
    EXPECT_TRUE(c->Navigator->enabled());
    EXPECT_TRUE(wheels->enabled());
}

TEST_F(EnemyVehicle, OnlyTheFirstCarFollowsTheNewFormAfterATransformation) {
    ms::GameObject* formula = engine.createObject("FormulaCar");
    formula->setTag("Player");
    for (int i = 0; i < 5; ++i) engine.createObject("caraim" + std::to_string(i), formula->transform());
    formula->setActive(false);
    gm->carPlayer = formula;
    player->transform()->setPosition(ms::Vec3(-30, 0, -30));
    EnemyCarAI* first = car("ShootingCar", ms::Vec3(30, 0, 30));
    EnemyCarAI* second = car("ShootingCar", ms::Vec3(-30, 0, 30));
    ASSERT_EQ(EnemyCarAI::instance.get(), first);
    frame();
    ms::Vec3 robotWasAt = player->transform()->position();

    gm->Transformation(2);
    formula->setActive(true);
    formula->transform()->setPosition(ms::Vec3(30, 0, -30));
    runFor(0.5);
    EXPECT_EQ(first->TargetPlayer.get(), formula->transform());
    EXPECT_EQ(second->TargetPlayer.get(), player->transform());
    EXPECT_LT(flat(first->Navigator->destination(), formula->transform()->position()), 0.5f);
    EXPECT_LT(flat(second->Navigator->destination(), robotWasAt), 0.5f);
}

// The robot's gun bullets (the template the robot fires) bring both armed cars down: each hit
// takes 10, the kill counts once and pays 100 coins. They never hurt the player's own forms.
TEST_F(EnemyVehicle, TheRobotsBulletsDestroyArmedCarsButNotThePlayer) {
    player->addComponent<DamageManager_Player>();
    for (const char* kind : {"ShootingCar", "FlyingCar"}) {
        SCOPED_TRACE(kind);
        player->transform()->setPosition(ms::Vec3(0, 0, -35));
        const int kills0 = kills(), coinsBefore = coinsEarned();
        EnemyCarAI* c = car(kind, ms::Vec3(0, 0, 10));
        ASSERT_TRUE(c);
        ms::Ref<ms::GameObject> target = c->gameObject();
        auto* health = target->getComponent<MuscleCarHealthFunctionality>();
        const float full = health->EnemyHealth;
        frame();
        c->Navigator->setEnabled(false);  // held still: every shot is aimed to land
        int shots = 0;
        while (target && shots < 40) {
            // From 6 m off its flank, at its body's height, straight at it.
            const ms::Vec3 body = target->transform()->position() + ms::Vec3(0, 0.8f, 0);
            place("PlayerBullet", body + ms::Vec3(6, 0, 0), -90);
            ++shots;
            runFor(0.15);
            if (target) { EXPECT_FLOAT_EQ(health->EnemyHealth, full - 10.f * static_cast<float>(shots)); }
        }
        EXPECT_FALSE(target) << "still standing after " << shots << " shots";
        EXPECT_EQ(shots, static_cast<int>(full / 10));
        EXPECT_EQ(kills() - kills0, 1);
        EXPECT_EQ(coinsEarned() - coinsBefore, 100);
    }
    const float before = gm->playerHealth;
    place("PlayerBullet", player->transform()->position() + ms::Vec3(0, 1.3f, -4));
    runFor(0.3);
    EXPECT_EQ(gm->playerHealth, before);
}

// A traffic car rides its route's points in order, facing the way it goes, and is solid: the
// robot walking into its side stops against it. Four hits of the robot's bullets wreck it.
TEST_F(EnemyVehicle, TrafficRidesItsRouteIsSolidAndIsWreckedByFire) {
    ms::GameObject* route = engine.createObject("Waypoints");
    for (ms::Vec3 p : {ms::Vec3(10, 0, 0), ms::Vec3(10, 0, 20), ms::Vec3(-10, 0, 20)})
        engine.createObject("Point", route->transform())->transform()->setPosition(p);
    ms::GameObject* car = place("TrafficCar", ms::Vec3(10, 0, -10));
    ASSERT_TRUE(car);
    auto* rider = car->getComponent<WaypointRider>();
    runFor(1);
    EXPECT_NEAR(car->transform()->position().z, -2, 0.3f);  // 8 m/s to the first point
    runFor(2);
    EXPECT_NEAR(car->transform()->position().x, 10, 1e-3f);
    EXPECT_NEAR(car->transform()->position().z, 14, 0.3f);
    EXPECT_GT(car->transform()->forward().z, 0.99f);

    // Held beside the robot, which walks into its side.
    rider->movementSpeed = 0;
    player->transform()->setPosition(ms::Vec3(6, 0, car->transform()->position().z));
    frame();
    auto* cc = player->getComponent<ms::CharacterController>();
    for (int i = 0; i < 60; ++i) {
        cc->move(ms::Vec3(4.0f / 60, 0, 0));
        frame();
    }
    EXPECT_LT(player->transform()->position().x, 10 - 0.95f) << "walked into the car";
    EXPECT_GT(player->transform()->position().x, 7);

    const int coinsBefore = coinsEarned();
    ms::Ref<ms::GameObject> target = car;
    for (int shot = 0; shot < 4; ++shot) {
        place("PlayerBullet", car->transform()->position() + ms::Vec3(5, 0.8f, 0), -90);  // from the far side
        runFor(0.2);
    }
    EXPECT_FALSE(target);
    EXPECT_EQ(coinsEarned() - coinsBefore, 10);
    EXPECT_EQ(countNamed("PlayerCarWreck"), 1);
}

TEST_F(EnemyVehicle, MissileOverlappingThePlayerForSeveralStepsHurtsOnce) {
    // A slow missile that sits in the player for several physics steps.
    player->transform()->setPosition(ms::Vec3(0, 0, 0));
    ms::GameObject* m = missile("EnemyMissile", ms::Vec3(0, 1.3f, -0.2f));
    m->getComponent<ms::RigidBody>()->mass = 1000;
    float before = gm->playerHealth;
    runFor(0.5);
    EXPECT_FLOAT_EQ(gm->playerHealth, before - 2);
    EXPECT_EQ(countNamed("Blast"), 1);
    EXPECT_EQ(countNamed("EnemyMissile"), 0);
}

TEST_F(EnemyVehicle, ExplodingMissileFliesThroughWallsAndFizzlesOnTheHead) {
    struct Case {
        const char* tag;
        float damage;
        int blasts;
    };
    for (Case c : {Case{"Player", 3.5f, 1}, Case{"head", 0.1f, 0}}) {
        ms::GameObject* target = wall(ms::Vec3(0, 1, 20), c.tag);
        wall(ms::Vec3(0, 1, 8));
        player->transform()->setPosition(ms::Vec3(40, 0, 40));
        ms::GameObject* m = missile("EnemyMissile1", ms::Vec3(0, 1, 0));
        ms::Ref<ms::GameObject> alive = m;
        float before = gm->playerHealth;
        runFor(0.45);
        EXPECT_TRUE(alive) << c.tag << ": passed the plain wall";
        runFor(0.5);
        EXPECT_FALSE(alive) << c.tag;
        EXPECT_NEAR(gm->playerHealth, before - c.damage, 1e-4) << c.tag;
        EXPECT_EQ(countNamed("Blast"), c.blasts) << c.tag;
        engine.forEachObject([&](ms::GameObject& g) {
            if (g.name() == "Wall" || g.name() == "Blast") engine.destroy(&g);
            return true;
        });
        frame();
        (void)target;
    }
}

TEST_F(EnemyVehicle, RocketWithNoLifetimeGoesAtTheEndOfItsFirstFrame) {
    auto tmpl = assets.templ("EnemyRocket");
    ASSERT_TRUE(tmpl);
    engine.beginBatch();
    ms::GameObject* m = engine.instantiate(*tmpl, ms::Vec3(0, 1, 0), ms::Quat(1, 0, 0, 0));
    m->getComponent<EnemyMissileMover>()->Lifetime = 0;
    engine.endBatch();
    ms::Ref<ms::GameObject> alive = m;
    frame();
    EXPECT_FALSE(alive);
}

}  // namespace
