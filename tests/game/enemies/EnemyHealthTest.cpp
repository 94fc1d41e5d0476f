/*
 * Hits enemies and traffic cars built in code, and checks their health, their death and what it
 * pays. Each is assembled inside a batch so that its fields are set before its components start;
 * hits then go straight to ReduceEnemyHealth or through the weapon kit's messages. Results are
 * read from the fixture's shared managers (kills, level count and points, coins) and by counting
 * copies of the blast and wreck templates by name. Those totals add up within a test, so looping
 * cases compare with values taken beforehand. Destroyed objects last until the frame ends, so
 * removal is checked only after a frame.
 */
#include <functional>

#include "engine/kits/DamageRecord.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/enemies/CarDamage.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/DamageManager_Player.h"
#include "game/enemies/DamageManager_Robot.h"
#include "game/enemies/EnemyFireGrounded.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/MuscleCarHealthFunctionality.h"
#include "game/enemies/SpawnLocation.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/enemies/ZombieAI.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

class EnemyHealth : public CombatFixture {
protected:
    // Two blast slots give two copies per lethal hit. The bar image sits on the turret itself, so
    // tests can read its fill without building an interface.
    TurretFireGrounded* turret(float health) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("Turret");
        go->setTag("Enemy");
        auto* t = go->addComponent<TurretFireGrounded>();
        t->enemyHealth = health;
        t->blast = {blastT, blastT};
        t->destroyedEnemy = wreckT;
        t->healthfiller = go->addComponent<ms::Image>();
        engine.endBatch();
        return t;
    }
    CarDamageAi* aiCar(float health) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("AiCar");
        go->setTag("VehicleAi");
        auto* c = go->addComponent<CarDamageAi>();
        c->health = health;
        c->blast = {blastT, blastT};
        c->destroyedCar = wreckT;
        engine.endBatch();
        return c;
    }
    // Blood uses the blast template, so a bleeding hit shows up as one more object named Blast.
    // The bones and the spawn location are in place before the batch ends and the zombie starts.
    ZombieAI* zombie(float health) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("Zombie");
        go->setTag("Enemy");
        for (int i = 0; i < 3; ++i) engine.createObject("bone" + std::to_string(i), go->transform());
        go->addComponent<SpawnLocation>()->spawnIndex = 4;
        auto* z = go->addComponent<ZombieAI>();
        z->enemyHealth = health;
        z->destroyPoints = 7;
        z->bloodeffect = blastT;
        engine.endBatch();
        return z;
    }
};

TEST_F(EnemyHealth, RobotThatHasNotFoundThePlayerIgnoresEveryHit) {
    // Even 1000 damage against 100 health changes nothing while the shooter's isTarget is false.
    for (float damage : {10.0f, 1000.0f}) {
        EnemyFireGroundedRobot* r = robot(100, ms::Vec3(0), false);
        r->ReduceEnemyHealth(damage);
        frame();
        EXPECT_EQ(r->enemyHealth, 100) << damage;
        EXPECT_FALSE(r->dead);
        EXPECT_EQ(kills(), 0);
    }
}

TEST_F(EnemyHealth, LethalDoubleHitInOneFrameBlastsTwiceButCountsAndPaysOnce) {
    struct Case {
        const char* kind;
        // Builds the enemy when its turn comes and returns a function that hits it, so one loop
        // can drive three unrelated component types and no later kind exists during an earlier
        // case.
        std::function<std::function<void(float)>()> make;
        int blastsPerHit;
        int coins;
    };
    std::vector<Case> cases = {
        {"robot",
         [&] {
             auto* r = robot(20);
             r->Robot = true;
             return [r](float d) { r->ReduceEnemyHealth(d); };
         },
         3, 50},
        {"turret",
         [&] {
             auto* t = turret(20);
             return [t](float d) { t->ReduceEnemyHealth(d); };
         },
         2, 150},
        {"ai car",
         [&] {
             auto* c = aiCar(20);
             return [c](float d) { c->ReduceEnemyHealth(d); };
         },
         2, 75},
    };
    for (auto& c : cases) {
        int kills0 = kills(), coinsBefore = coinsEarned();
        auto hit = c.make();
        hit(30);
        hit(30);  // the enemy is still there until the end of the frame
        // The second lethal hit still spawns its effects: three blast slots give six copies for
        // the robot, two slots give four for the turret and the car. Only the kill and the coins
        // are guarded against repeating.
        EXPECT_EQ(countNamed("Blast"), 2 * c.blastsPerHit) << c.kind;
        EXPECT_EQ(kills() - kills0, 1) << c.kind;
        EXPECT_EQ(coinsEarned() - coinsBefore, c.coins) << c.kind;
        frame();
        EXPECT_EQ(countNamed("Wreck"), 1) << c.kind;
        // Clear the copies for the next kind.
        engine.forEachObject([&](ms::GameObject& g) {
            if (g.name() == "Blast" || g.name() == "Wreck") engine.destroy(&g);
            return true;
        });
        // The copies go only when the frame ends; without this one the next kind would count them
        // as its own.
        frame();
    }
}

TEST_F(EnemyHealth, RobotRewardFlagsAddUp) {
    struct Case {
        bool robot, car, flying, boss, ship;
        int coins;
    };
    // Each flag adds its own reward: Robot gives 50 and Boss 300 more, Car, Flying and Ship
    // together give 325, and all five give 675. With no flag set the death pays nothing.
    for (const Case& c : std::vector<Case>{{true, false, false, false, false, 50},
                                           {true, false, false, true, false, 350},
                                           {false, true, true, false, true, 325},
                                           {true, true, true, true, true, 675},
                                           {false, false, false, false, false, 0}}) {
        int before = coinsEarned();
        EnemyFireGroundedRobot* r = robot(10);
        r->Robot = c.robot;
        r->Car = c.car;
        r->Flying = c.flying;
        r->Boss = c.boss;
        r->Ship = c.ship;
        // Damage equal to the remaining health is lethal; the robot need not drop below zero.
        r->ReduceEnemyHealth(10);
        frame();
        EXPECT_EQ(coinsEarned() - before, c.coins);
    }
}

TEST_F(EnemyHealth, RobotDeathShowsItsMarkerShakesTheCameraAndStopsItsBar) {
    ms::GameObject* markers[3];
    for (int i = 0; i < 3; ++i) {
        markers[i] = engine.createObject("marker" + std::to_string(i));
        markers[i]->setActive(false);
        gm->robotsekeleton.push_back(markers[i]);
    }
    EnemyFireGroundedRobot* r = robot(40);
    // This flag selects the manager's second marker, so index 1 lights up and index 0 stays off.
    r->eliterobot = true;
    r->healthbar = r->gameObject()->addComponent<ms::Image>();
    r->ReduceEnemyHealth(10);
    // The bar is measured against the health the robot started with: 30 left of 40 is 0.75.
    EXPECT_FLOAT_EQ(r->healthbar->fillAmount(), 0.75f);
    r->ReduceEnemyHealth(30);
    EXPECT_TRUE(r->dead);
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_TRUE(markers[1]->activeSelf());
    // The shake is set within the lethal call itself, before any frame runs.
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.3f);
    EXPECT_FLOAT_EQ(shake->shakeTimer, 0.3f);
    frame();
    EXPECT_EQ(countNamed("EnemyRobot"), 0);
}

TEST_F(EnemyHealth, ZombieBleedsOnlyBetweenOneAnd5000AndDiesAtZero) {
    ZombieAI* z = zombie(10);
    z->ReduceEnemyHealth(9.5f);  // 0.5 left: no blood, no death
    EXPECT_EQ(countNamed("Blast"), 0);
    EXPECT_FALSE(z->dead);
    // Lands exactly on zero, which counts as death, and the points paid are the zombie's
    // destroyPoints.
    z->ReduceEnemyHealth(0.5f);
    EXPECT_TRUE(z->dead);
    EXPECT_EQ(ui->count, 1);
    EXPECT_EQ(ui->currentPoints, 7);
    EXPECT_EQ(coinsEarned(), 30);
    runFor(2.9);
    EXPECT_EQ(countNamed("Zombie"), 1);  // plays its death for 3 seconds
    runFor(0.2);
    EXPECT_EQ(countNamed("Zombie"), 0);

    ZombieAI* big = zombie(9000);
    // The health left after the hit decides: 8900 is above the limit and sheds no blood, while the
    // next hit leaves 4900 and bleeds once.
    big->ReduceEnemyHealth(100);
    EXPECT_EQ(countNamed("Blast"), 0);
    big->ReduceEnemyHealth(4000);
    EXPECT_EQ(countNamed("Blast"), 1);
}

TEST_F(EnemyHealth, TrafficCarBurnsOutPaysAndComesBackWith40) {
    engine.beginBatch();
    ms::GameObject* go = engine.createObject("Traffic");
    go->addComponent<ms::RigidBody>();
    auto* car = go->addComponent<CarDamage>();
    car->health = 100;
    car->destroyPoints = 5;
    engine.endBatch();
    car->ReduceEnemyHealth(100);
    EXPECT_TRUE(car->dead);
    // The burnt-out car is held still by making its body kinematic; the revival after three
    // seconds has to release it again.
    EXPECT_TRUE(go->getComponent<ms::RigidBody>()->isKinematic);
    car->ReduceEnemyHealth(100);  // burnt out already: pays nothing more
    EXPECT_EQ(ui->count, 1);
    runFor(3.05);
    EXPECT_FALSE(car->dead);
    EXPECT_EQ(car->health, 40);
    EXPECT_FALSE(go->getComponent<ms::RigidBody>()->isKinematic);
    // The restored 40 is real health: losing it is a second full burn-out that counts and pays
    // again, for 20 coins over both.
    car->ReduceEnemyHealth(40);
    EXPECT_EQ(ui->count, 2);
    EXPECT_EQ(coinsEarned(), 20);
}

TEST_F(EnemyHealth, TurretAbove100ShowsAFullBarUntilItDropsBelow) {
    TurretFireGrounded* t = turret(150);
    // The bar shows health out of a fixed 100, not out of the starting 150: 110 left is capped at
    // a full bar, and 50 left shows one half.
    t->ReduceEnemyHealth(40);
    EXPECT_FLOAT_EQ(t->healthfiller->fillAmount(), 1.0f);
    t->ReduceEnemyHealth(60);
    EXPECT_FLOAT_EQ(t->healthfiller->fillAmount(), 0.5f);
}

TEST_F(EnemyHealth, TankPaysOnceEvenForTwoLethalHitsInOneFrame) {
    engine.beginBatch();
    ms::GameObject* go = engine.createObject("Tank");
    go->addComponent<SpawnLocation>()->spawnIndex = 2;
    auto* tank = go->addComponent<EnemyTank>();
    tank->tankHealth = 50;
    tank->destroyPoints = 9;
    tank->blast = blastT;
    tank->destroyedMesh = wreckT;
    engine.endBatch();
    // Set to a known value so that the single drop to 4 proves the second hit did not lower it
    // again.
    gm->num = 5;
    tank->ReduceEnemyHealth(60);
    tank->ReduceEnemyHealth(60);
    // Tank health stops at zero instead of going to -10.
    EXPECT_EQ(tank->tankHealth, 0);
    EXPECT_EQ(ui->count, 1);
    EXPECT_EQ(ui->currentPoints, 9);
    EXPECT_EQ(gm->num, 4);
    frame();
    EXPECT_EQ(countNamed("Tank"), 0);
    EXPECT_EQ(countNamed("Wreck"), 1);
}

TEST_F(EnemyHealth, GroundGunnerFallsApartRewardsAndGoesAfterTwoSeconds) {
    engine.beginBatch();
    ms::GameObject* go = engine.createObject("Gunner");
    go->setTag("Enemy");
    ms::GameObject* spark = engine.createObject("Spark", go->transform());
    spark->setTag("SparkEffect");
    spark->setActive(false);
    ms::GameObject* part = engine.createObject("Arm", go->transform());
    auto* partBody = part->addComponent<ms::RigidBody>();
    // The arm starts frozen, with its collider off, as part of the whole gunner. Death must
    // release the body and enable the box so that the piece can fall and collide on its own.
    partBody->isKinematic = true;
    auto* partBox = box(part);
    partBox->setEnabled(false);
    go->addComponent<ms::RigidBody>()->isKinematic = true;
    go->addComponent<SpawnLocation>()->spawnIndex = 3;
    auto* gunner = go->addComponent<EnemyFireGrounded>();
    gunner->enemyHealth = 30;
    gunner->destroyPoints = 12;
    engine.endBatch();
    frame();
    gunner->ReduceEnemyHealth(30);
    gunner->ReduceEnemyHealth(30);  // already dead: nothing more
    EXPECT_TRUE(gunner->dead);
    EXPECT_EQ(ui->count, 1);
    EXPECT_EQ(ui->currentPoints, 12);
    EXPECT_TRUE(spark->activeSelf());
    EXPECT_FALSE(partBody->isKinematic);
    EXPECT_TRUE(partBox->enabled());
    EXPECT_EQ(kills(), 0);  // gunners report through the reward counter only
    runFor(1.9);
    EXPECT_EQ(countNamed("Gunner"), 1);
    // The gunner's own body is removed while the object itself still waits out its two seconds.
    EXPECT_EQ(go->getComponent<ms::RigidBody>(), nullptr);
    runFor(0.2);
    EXPECT_EQ(countNamed("Gunner"), 0);
}

TEST_F(EnemyHealth, ArmedCarIgnoresHitsAfterDeathAndLeavesOneWreck) {
    engine.beginBatch();
    ms::GameObject* go = engine.createObject("MuscleCar");
    go->setTag("Vehicle");
    box(go);
    auto* car = go->addComponent<MuscleCarHealthFunctionality>();
    car->EnemyHealth = 20;
    car->DestroyedCar = wreckT;
    car->HealthSlider = go->addComponent<ms::Slider>();
    engine.endBatch();
    // The slider takes its maximum from EnemyHealth as the batch ends, which is why the health has
    // to be set before that.
    EXPECT_EQ(car->HealthSlider->maxValue(), 20);
    car->ReduceEnemyHealth(25);
    car->ReduceEnemyHealth(25);
    // 20 less 25 is -5; a second hit that counted would have left -30.
    EXPECT_EQ(car->EnemyHealth, -5);
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(coinsEarned(), 100);
    // The collider goes off in the lethal call, although the car itself stays until the frame
    // ends.
    EXPECT_FALSE(go->getComponent<ms::BoxCollider>()->enabled());
    frame();
    EXPECT_EQ(countNamed("MuscleCar"), 0);
    EXPECT_EQ(countNamed("Wreck"), 1);
}

TEST_F(EnemyHealth, WeaponKitHitsReachHealthThroughTheAdapters) {
    EnemyFireGroundedRobot* r = robot(100);
    auto* adapter = r->gameObject()->addComponent<DamageManager_Robot>();
    // The adapter forwards weapon records to the robot linked here, so the record of 25 takes its
    // health from 100 to 75.
    adapter->enmy = r;
    ms::applyDamage(*r->gameObject(), ms::DamageRecord{25, nullptr});
    EXPECT_EQ(r->enemyHealth, 75);
    EXPECT_EQ(adapter->HP, 25);
    // A bare amount only lowers HP, and only while it is not negative.
    ms::sendMessage(*r->gameObject(), "ApplyDamage", 30);
    // HP goes from 25 to -5, and being negative it then refuses the next 30; the robot's own
    // health stays at 75 through both.
    EXPECT_EQ(adapter->HP, -5);
    ms::sendMessage(*r->gameObject(), "ApplyDamage", 30);
    EXPECT_EQ(adapter->HP, -5);
    EXPECT_EQ(r->enemyHealth, 75);

    auto* onPlayer = player->addComponent<DamageManager_Player>();
    (void)onPlayer;
    float before = gm->playerHealth;
    ms::applyDamage(*player, ms::DamageRecord{40, nullptr});
    // The player's adapter does not pass the amount on one for one: a record of 40 costs 3 health.
    EXPECT_FLOAT_EQ(gm->playerHealth, before - 3);
}

TEST_F(EnemyHealth, AllDestroyVolumeRemovesARobotWithoutCountingIt) {
    EnemyFireGroundedRobot* r = robot(100, ms::Vec3(0, 0, 0));
    // Unit boxes 0.2 apart overlap by 0.8, so the robot's trigger meets the tagged sweeper without
    // either having to move.
    box(r->gameObject(), ms::Vec3(1), ms::Vec3(0), true);
    ms::GameObject* sweeper = engine.createObject("Sweeper");
    sweeper->setTag("alldestroy");
    sweeper->transform()->setPosition(ms::Vec3(0, 0, 0.2f));
    sweeper->addComponent<ms::RigidBody>()->isKinematic = true;
    box(sweeper);
    // Gives physics about six frames to report the overlap and the robot time to be removed.
    runFor(0.1);
    EXPECT_EQ(countNamed("EnemyRobot"), 0);
    EXPECT_EQ(kills(), 0);
    EXPECT_EQ(coinsEarned(), 0);
}

}  // namespace
