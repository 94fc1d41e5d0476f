/*
 * Runs a ground gunner, its bullet and a turret in small scenes built in code, and checks when
 * they fire, where they face and what a hit costs. The fixture supplies the engine, the player and
 * the game manager whose flags and health the tests use. Firing tests count the shots that appear,
 * as their template is given no damage component; damage is tried with a hand-made bullet, and for
 * the turret through its launcher. Tests that loop over cases share one scene, so they remove
 * their objects and step a frame before the next case.
 */
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyFireGrounded.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

class GroundGunner : public CombatFixture {
protected:
    // Carries a name and no added components: its copies are found again by
    // countNamed("EnemyShot").
    std::shared_ptr<ms::Template> bulletT = std::make_shared<ms::Template>("EnemyShot");

    // The fields and muzzles are filled in before the batch closes, so the gunner is complete by
    // then. `maxRange` is a squared distance: 1600 means 40 units.
    EnemyFireGrounded* gunner(int muzzles, float maxRange) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("Gunner");
        go->setTag("Enemy");
        auto* g = go->addComponent<EnemyFireGrounded>();
        g->bullet = bulletT;
        g->fireRate = 1;
        g->maxRange = maxRange;
        g->enemyHealth = 30;
        for (int i = 0; i < muzzles; ++i) {
            ms::GameObject* m = engine.createObject("muzzle" + std::to_string(i), go->transform());
            m->transform()->setLocalPosition(ms::Vec3(0.3f * static_cast<float>(i), 1, 0.5f));
            g->bulletSpawnLocation.push_back(m->transform());
        }
        engine.endBatch();
        return g;
    }
};

// The range test is strict. With maxRange 100, a player at 9.9 gives 98.01 and is engaged, while
// one at 10 gives exactly 100 and is not.
TEST_F(GroundGunner, EngagesOnlyInsideTheSquaredRange) {
    struct Case {
        float distance;
        bool engaged;
    };
    for (Case c : {Case{9.9f, true}, Case{10.0f, false}}) {
        EnemyFireGrounded* g = gunner(1, 100);
        player->transform()->setPosition(ms::Vec3(0, 0, c.distance));
        frame();
        EXPECT_EQ(g->isInRange, c.engaged) << c.distance;
        EXPECT_EQ(countNamed("EnemyShot"), c.engaged ? 1 : 0) << c.distance;
        engine.destroy(g->gameObject());
        // Shots outlive their gunner, so they are removed by name; left in place, they would add
        // to the next case's count.
        engine.forEachObject([&](ms::GameObject& o) {
            if (o.name() == "EnemyShot") engine.destroy(&o);
            return true;
        });
        frame();
    }
}

// fireRate is an interval in seconds. The first volley leaves on the first frame, 0.9 s later
// there are still three shots, and by about 1.1 s the second volley makes six.
TEST_F(GroundGunner, FiresOneBulletPerMuzzleEachIntervalFacingThePlayer) {
    EnemyFireGrounded* g = gunner(3, 1600);
    player->transform()->setPosition(ms::Vec3(10, 0, 0));
    frame();
    EXPECT_EQ(countNamed("EnemyShot"), 3);
    EXPECT_NEAR(g->transform()->eulerAngles().y, 90, 0.01);
    EXPECT_NEAR(g->transform()->eulerAngles().x, 0, 0.01);
    runFor(0.9);
    EXPECT_EQ(countNamed("EnemyShot"), 3);
    runFor(0.2);
    EXPECT_EQ(countNamed("EnemyShot"), 6);
}

// Either flag alone still lets all three muzzles fire; it takes both to stop them. The gunner goes
// on facing the player even while it holds fire.
TEST_F(GroundGunner, HoldsFireOnlyWhileTheGameIsOverAndATransformationRuns) {
    struct Case {
        bool over, transforming;
        int shots;
    };
    for (Case c : {Case{true, true, 0}, Case{true, false, 3}, Case{false, true, 3}}) {
        EnemyFireGrounded* g = gunner(3, 1600);
        player->transform()->setPosition(ms::Vec3(0, 0, 10));
        gm->gameOver = c.over;
        gm->isTransforming = c.transforming;
        frame();
        EXPECT_EQ(countNamed("EnemyShot"), c.shots) << c.over << c.transforming;
        EXPECT_NEAR(g->transform()->eulerAngles().y, 0, 0.01);
        engine.destroy(g->gameObject());
        engine.forEachObject([&](ms::GameObject& o) {
            if (o.name() == "EnemyShot") engine.destroy(&o);
            return true;
        });
        frame();
    }
}

TEST_F(GroundGunner, BulletHurtsThePlayerHeadAndIsDeactivatedByAWall) {
    struct Case {
        const char* tag;
        float damage;
    };
    for (Case c : {Case{"head", 1.5f}, Case{"Untagged", 0}, Case{"Player", 1.5f}}) {
        ms::GameObject* target = engine.createObject("Target");
        target->setTag(c.tag);
        target->transform()->setPosition(ms::Vec3(0, 0, 50));
        box(target, ms::Vec3(4, 4, 1));
        ms::GameObject* shot = engine.createObject("Shot");
        // Five units short of the target's centre at 20 units a second: the bullet arrives in
        // about a quarter of a second, well inside the half second run below.
        shot->transform()->setPosition(ms::Vec3(0, 0, 45));
        auto* rb = shot->addComponent<ms::RigidBody>();
        rb->useGravity = false;
        shot->addComponent<ms::SphereCollider>()->isTrigger = true;
        shot->addComponent<EnemyBullet>();
        rb->setVelocity(ms::Vec3(0, 0, 20));
        float before = gm->playerHealth;
        runFor(0.5);
        // The bullet is switched off on all three tags, and damage alone tells them apart. It is
        // deactivated rather than destroyed, so `shot` can still be read here.
        EXPECT_FALSE(shot->activeSelf()) << c.tag;
        EXPECT_FLOAT_EQ(before - gm->playerHealth, c.damage) << c.tag;
        engine.destroy(target);
        engine.destroy(shot);
        frame();
    }
}

}  // namespace

#include "engine/kits/Projectile.h"
#include "engine/kits/ProjectileLauncher.h"
#include "game/enemies/DamageManager_Player.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/enemies/TurretGunner.h"

namespace {

class TurretAim : public CombatFixture {};

TEST_F(TurretAim, TurnsToThePlayerInRangeAndHitsItThroughTheWeaponKit) {
    box(player, ms::Vec3(1, 2, 1), ms::Vec3(0, 1, 0));
    player->addComponent<DamageManager_Player>();
    player->transform()->setPosition(ms::Vec3(20, 0, 0));

    auto shell = std::make_shared<ms::Template>("Shell");
    auto* p = shell->root().addComponent<ms::Projectile>();
    p->speed = 40;
    p->damage = 25;
    p->lifetime = 2;

    engine.beginBatch();
    ms::GameObject* go = engine.createObject("Turret");
    go->setTag("Enemy");
    ms::GameObject* head = engine.createObject("Head", go->transform());
    head->transform()->setLocalPosition(ms::Vec3(0, 1, 0));
    ms::GameObject* muzzle = engine.createObject("Muzzle", head->transform());
    muzzle->transform()->setLocalPosition(ms::Vec3(0, 0, 1.5f));
    auto* health = go->addComponent<TurretFireGrounded>();
    health->enemyHealth = 100;
    auto* launcher = go->addComponent<ms::ProjectileLauncher>();
    launcher->projectile = shell;
    launcher->launchPoint = muzzle->transform();
    launcher->homing = false;
    auto* gun = go->addComponent<TurretGunner>();
    gun->launcher = launcher;
    gun->head = head->transform();
    // A plain distance, unlike the gunner's squared maxRange: the player at 20 is inside it.
    gun->range = 30;
    gun->fireRate = 1;
    engine.endBatch();

    runFor(1.6);
    EXPECT_TRUE(gun->inRange);
    EXPECT_NEAR(head->transform()->eulerAngles().y, 90, 0.5);
    // Each shell costs the player 3, whatever its damage.
    float lost = 100 - gm->playerHealth;
    EXPECT_GT(lost, 0);
    // A whole number of 3s shows that the shell's own 25 is not used: one such hit would leave a
    // remainder of 1.
    EXPECT_FLOAT_EQ(std::fmod(lost, 3.0f), 0);

    // Out of range it holds fire.
    player->transform()->setPosition(ms::Vec3(60, 0, 0));
    // Gives the gun time to notice the move before the health to compare with is read; the two
    // seconds after it span two firing intervals.
    runFor(0.1);
    float held = gm->playerHealth;
    runFor(2);
    EXPECT_FALSE(gun->inRange);
    EXPECT_EQ(gm->playerHealth, held);
}

}  // namespace
