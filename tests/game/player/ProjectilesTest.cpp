/*
 * Checks how much health the player's bullets, missiles, kicks and blows take from targets told
 * apart by their tag and by the component holding their health. The fixture's helpers build a
 * tagged object, give it a health component and wrap it as a contact. The bullet test lets physics
 * carry the shot to its target, while the other tests call the attack's own collision or trigger
 * handler. Where damage is delayed or gated, the test lets engine time run before it reads the
 * health again.
 */
#include "engine/physics/RigidBody.h"
#include "game/enemies/CarDamage.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/CiviliansAI.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/player/CombatDamage.h"
#include "game/player/KickEffect.h"
#include "game/player/MissileMover.h"
#include "game/player/PlayerBulletMover.h"
#include "game/player/croushingdamage.h"
#include "game/player/jumpattack.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

class Projectiles : public CombatFixture {
protected:
    std::shared_ptr<ms::Template> sparkT = std::make_shared<ms::Template>("Spark");

    ms::GameObject* tagged(const std::string& name, const std::string& tag, ms::Vec3 at = ms::Vec3(0)) {
        ms::GameObject* go = engine.createObject(name);
        go->setTag(tag);
        go->transform()->setPosition(at);
        return go;
    }
    // A contact as the physics world reports it, for the hit rules that do not need a flight.
    static ms::Collision contactWith(ms::GameObject* other) {
        ms::Collision c;
        c.gameObject = other;
        c.collider = other->getComponent<ms::Collider>();
        return c;
    }
    template <class T> T* healthOn(ms::GameObject* go, float health) {
        engine.beginBatch();
        T* h = go->addComponent<T>();
        // The field is picked at compile time: health first, then tankHealth, otherwise
        // enemyHealth, so EnemyTank is filled through tankHealth. A type with none of them does
        // not compile.
        if constexpr (requires { h->health; }) h->health = health;
        else if constexpr (requires { h->tankHealth; }) h->tankHealth = health;
        else h->enemyHealth = health;
        engine.endBatch();
        return h;
    }
};

TEST_F(Projectiles, BulletFliesIntoATurretForTenAndIsRemovedByAWall) {
    ms::GameObject* turretGo = tagged("Turret", "Enemy", ms::Vec3(0, 1, 20));
    box(turretGo, ms::Vec3(2));
    auto* turret = healthOn<TurretFireGrounded>(turretGo, 100);
    ms::GameObject* wall = tagged("Wall", "Untagged", ms::Vec3(10, 1, 20));
    box(wall, ms::Vec3(2, 2, 0.5f));

    struct Shot {
        ms::Vec3 from;
        float turretHealthAfter;
    };
    // The first shot flies along x = 0 into the turret and takes it from 100 to 90. The second
    // flies along x = 10 into the wall, so the turret stays at 90.
    for (Shot s : {Shot{ms::Vec3(0, 1, 0), 90}, Shot{ms::Vec3(10, 1, 0), 90}}) {
        engine.beginBatch();
        ms::GameObject* b = engine.createObject("Bullet");
        b->transform()->setPosition(s.from);
        auto* rb = b->addComponent<ms::RigidBody>();
        rb->useGravity = false;
        rb->mass = 1;
        b->addComponent<ms::SphereCollider>()->radius = 0.2f;
        // The lifetime outlasts the 1 second run, so a bullet that is gone was removed by its hit
        // and not by age.
        b->addComponent<PlayerBulletMover>()->Lifetime = 5;
        engine.endBatch();
        runFor(1.0);
        EXPECT_EQ(countNamed("Bullet"), 0);
        EXPECT_EQ(turret->enemyHealth, s.turretHealthAfter);
    }
}

TEST_F(Projectiles, MissileDealsAFixed1000ToRobotsAndItsDamageToTheRest) {
    auto* m = engine.createObject("Missile")->addComponent<MissileMover>();
    // A damage of 7 is far from 1000, so the result shows which rule applied: a robot goes from
    // 5000 to 4000, a car from 100 to 93.
    m->damage = 7;
    m->Lifetime = 10;

    EnemyFireGroundedRobot* r = robot(5000);
    m->onCollisionEnter(contactWith(r->gameObject()));
    EXPECT_EQ(r->enemyHealth, 4000);

    EnemyFireGroundedRobot* parent = robot(5000);
    // The limb has the robot's tag but no health of its own, so the hit has to find its way to the
    // parent.
    ms::GameObject* limb = engine.createObject("Limb", parent->transform());
    limb->setTag("RobotEnemy");
    m->onCollisionEnter(contactWith(limb));
    EXPECT_EQ(parent->enemyHealth, 4000);

    auto* car = healthOn<CarDamage>(tagged("Car", "Car"), 100);
    m->onCollisionEnter(contactWith(car->gameObject()));
    EXPECT_EQ(car->health, 93);

    ms::GameObject* tankGo = tagged("Tank", "EnemyTank");
    tankGo->addComponent<ms::RigidBody>();
    auto* tank = healthOn<EnemyTank>(tankGo, 100);
    m->onCollisionEnter(contactWith(tankGo));
    EXPECT_EQ(tank->tankHealth, 93);

    float before = gm->playerHealth;
    m->onCollisionEnter(contactWith(player));
    EXPECT_FLOAT_EQ(before - gm->playerHealth, 7);
    // A trigger contact never hurts the player.
    m->onTriggerEnter(player->addComponent<ms::BoxCollider>());
    EXPECT_FLOAT_EQ(before - gm->playerHealth, 7);
}

TEST_F(Projectiles, KickedVehiclesAllTakeTheirDamageOnTheLastOneKicked) {
    auto* kick = engine.createObject("KickBall")->addComponent<KickEffect>();
    kick->effect = sparkT;
    CarDamageNew* cars[2];
    for (int i = 0; i < 2; ++i) {
        ms::GameObject* go = tagged("Van" + std::to_string(i), "Vehicle", ms::Vec3(5.0f * i, 0, 0));
        go->addComponent<ms::RigidBody>();
        cars[i] = healthOn<CarDamageNew>(go, 500);
        kick->onTriggerEnter(box(go));
        // Only 0.3 seconds pass between the kicks, so the first van's damage is still waiting when
        // the second is kicked. Both then fall on the second van, from 500 to 300, and the first
        // stays at 500.
        runFor(0.3);
    }
    EXPECT_EQ(cars[0]->gameObject()->getComponent<ms::RigidBody>()->mass, 50);
    runFor(1.0);
    EXPECT_EQ(cars[0]->health, 500);
    EXPECT_EQ(cars[1]->health, 300);
    EXPECT_EQ(countNamed("Spark"), 2);
}

TEST_F(Projectiles, MeleeGatesEnemiesForASecondButNotTrafficTanksOrCivilians) {
    auto* melee = engine.createObject("Fist")->addComponent<CombatDamage>();
    melee->damage = 10;
    EnemyFireGroundedRobot* a = robot(100);
    EnemyFireGroundedRobot* b = robot(100);
    ms::GameObject* limb = engine.createObject("Limb", b->transform());
    limb->setTag("RobotEnemy");
    auto* traffic = healthOn<CarDamageNew>(tagged("Traffic", "TrafficCar"), 100);
    auto* tank = healthOn<EnemyTank>(tagged("Tank", "EnemyTank"), 100);
    ms::GameObject* walker = tagged("Walker", "Civilian");
    walker->addComponent<CiviliansAI>();
    auto touch = [&](ms::GameObject* go) {
        // Reuses a collider that is already there, so repeated touches do not pile up boxes.
        ms::Collider* c = go->getComponent<ms::Collider>();
        melee->onTriggerEnter(c ? c : box(go));
    };

    touch(a->gameObject());
    touch(a->gameObject());
    // The gate belongs to the fist and not to the enemy: after the hit on one robot, another robot
    // touched within the same second loses nothing either.
    touch(limb);
    for (int i = 0; i < 2; ++i) {
        touch(traffic->gameObject());
        touch(tank->gameObject());
        touch(walker);
    }
    EXPECT_EQ(a->enemyHealth, 90);
    EXPECT_EQ(b->enemyHealth, 100);
    EXPECT_EQ(traffic->health, 80);
    EXPECT_EQ(tank->tankHealth, 80);
    runFor(1.05);
    touch(limb);
    EXPECT_EQ(b->enemyHealth, 90);
}

TEST_F(Projectiles, CrouchVolumeDamagesByTagAndBehaviour) {
    auto* crouch = engine.createObject("Crouch")->addComponent<croushingdamage>();
    auto* van = healthOn<CarDamageNew>(tagged("Van", "Vehicle"), 1000);
    EnemyFireGroundedRobot* r = robot(1000);
    auto* ai = healthOn<CarDamageAi>(tagged("Ai", "VehicleAi"), 2000);
    // This one has the tag but no health component, so the volume must get past it without
    // failing.
    ms::GameObject* bare = tagged("Bare", "VehicleAi");
    for (ms::GameObject* go : {van->gameObject(), r->gameObject(), ai->gameObject(), bare})
        crouch->onTriggerEnter(box(go));
    EXPECT_EQ(van->health, 900);
    EXPECT_EQ(r->enemyHealth, 800);
    EXPECT_EQ(ai->health, 1000);
}

TEST_F(Projectiles, JumpAttackMarksEveryEnemyButHurtsOnlyRobots) {
    auto* jump = engine.createObject("Jump")->addComponent<jumpattack>();
    jump->effect = sparkT;
    // The dummy has an enemy's tag and nothing to hurt, so it gets the spark alone, while the
    // robot drops from 1500 to 500.
    ms::GameObject* dummy = tagged("Dummy", "Enemy");
    EnemyFireGroundedRobot* r = robot(1500);
    jump->onTriggerEnter(box(dummy));
    jump->onTriggerEnter(box(r->gameObject()));
    EXPECT_EQ(countNamed("Spark"), 2);
    EXPECT_EQ(r->enemyHealth, 500);
}

}  // namespace
