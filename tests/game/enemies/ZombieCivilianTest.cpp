// Zombies (chase, attack, the spawner) and civilians (their walk, their flight when hit).
#include "engine/anim/Animator.h"
#include "game/enemies/CiviliansAI.h"
#include "game/enemies/ZombieAI.h"
#include "game/enemies/ZombieCombat.h"
#include "game/enemies/Zombie_Respawn.h"
#include "tests/game/enemies/ArenaFixture.h"

using combattest::ArenaFixture;

namespace {

class Zombies : public ArenaFixture {
protected:
    ZombieAI* zombie(ms::Vec3 at) { return place("Zombie", at)->getComponent<ZombieAI>(); }

    // The spawner waits startWait seconds before its first zombie, then 2 to 4 seconds between
    // zombies. The two templates have different names so that the tests can count each kind
    // separately with countNamed.
    Zombie_Respawn* spawner(int startWait) {
        engine.beginBatch();
        ms::GameObject* go = engine.createObject("Spawner");
        go->transform()->setPosition(ms::Vec3(0, 0, 30));
        auto* s = go->addComponent<Zombie_Respawn>();
        s->enemies = {std::make_shared<ms::Template>("ZombieA"), std::make_shared<ms::Template>("ZombieB")};
        s->SpawnValues = ms::Vec3(5, 0, 5);
        s->LeastWait = 2;
        s->MostWait = 4;
        s->StartWait = startWait;
        engine.endBatch();
        return s;
    }
};

TEST_F(Zombies, ChasesThePlayerInRangeAndAttacksOnContact) {
    player->transform()->setPosition(ms::Vec3(0, 0, 0));
    ZombieAI* far = zombie(ms::Vec3(-35, 0, 0));
    ZombieAI* z = zombie(ms::Vec3(0, 0, 20));
    // The range is held squared: 900 stands for 30 m, so the zombie 20 m away (400) gives chase
    // and the one 35 m away (1225) stays where it is.
    ASSERT_FLOAT_EQ(z->maxRange, 900);
    float before = gm->playerHealth;
    runFor(0.5);
    EXPECT_TRUE(z->anim->getBool("Walk"));
    EXPECT_FALSE(far->anim->getBool("Walk"));  // 35 m: beyond its 30
    runFor(12);
    // It reached the player, stopped walking to attack, and its hand hurt the player.
    EXPECT_LT(flat(z->transform()->position(), ms::Vec3(0)), 2.0f);
    EXPECT_LT(gm->playerHealth, before);
    // The flag tells whether the zombie is still chasing, not whether the player is near: contact
    // clears it although the player is well inside 30 m.
    EXPECT_FALSE(z->isInRange);
    EXPECT_FALSE(z->anim->getBool("Walk"));
    EXPECT_GT(flat(far->transform()->position(), ms::Vec3(0)), 34.0f);
}

TEST_F(Zombies, BitesOncePerContactAndAgainWhenItComesBack) {
    // "Attack" comes once a contact: pressed against a player who stands still, the zombie bites
    // once; when the player has stepped away and it has caught up, it bites again.
    player->transform()->setPosition(ms::Vec3(0, 0, 0));
    ZombieAI* z = zombie(ms::Vec3(0, 0, 6));
    const float bite = z->getComponentInChildren<ZombieCombat>()->damage;
    const float before = gm->playerHealth;
    runFor(8);
    ASSERT_FALSE(z->isInRange) << "it reached the player";
    EXPECT_FLOAT_EQ(gm->playerHealth, before - bite);
    runFor(6);
    EXPECT_FLOAT_EQ(gm->playerHealth, before - bite) << "no second bite while it stays in contact";
    // The 8 m jump breaks the contact yet stays well within the chase range (64 against 900), so
    // the zombie comes after the player and makes a fresh contact.
    player->transform()->setPosition(ms::Vec3(8, 0, 0));
    runFor(8);
    EXPECT_FLOAT_EQ(gm->playerHealth, before - 2 * bite);
}

TEST_F(Zombies, TheRobotsGunBulletsBringAZombieDown) {
    player->transform()->setPosition(ms::Vec3(0, 0, -100));  // too far to be chased
    ZombieAI* z = zombie(ms::Vec3(0, 0, 10));
    const float full = z->enemyHealth;
    for (int shot = 0; shot < 6; ++shot) {
        place("PlayerBullet", ms::Vec3(0, 1.2f, 4));
        runFor(0.3);
        // Checking after each bullet shows which one missed or counted twice. The sixth leaves
        // full - 60, and by then the zombie must be dead.
        EXPECT_FLOAT_EQ(z->enemyHealth, full - 10 * (shot + 1)) << "shot " << shot + 1;
    }
    EXPECT_TRUE(z->dead);
    EXPECT_GT(ui->currentPoints, 0);
}

TEST_F(Zombies, AttackVolumeAsksTheZombieEnabledLast) {
    ZombieAI* first = zombie(ms::Vec3(-20, 0, 20));
    ZombieAI* second = zombie(ms::Vec3(20, 0, 20));
    // The order of creation matters here: the shared instance pointer must refer to the second
    // zombie for the rest of the test to mean anything.
    ASSERT_EQ(ZombieAI::instance.get(), second);
    auto* hand = first->getComponentInChildren<ZombieCombat>();
    ASSERT_TRUE(hand);
    auto* body = player->getComponent<ms::CharacterController>();
    float before = gm->playerHealth;
    hand->onTriggerEnter(body);
    EXPECT_FLOAT_EQ(gm->playerHealth, before - hand->damage);
    // This kills only the zombie that instance refers to. The hand belongs to the first one, so a
    // bite withheld afterwards shows that the hand looks at instance and not at its own zombie.
    second->ReduceEnemyHealth(1000);
    hand->onTriggerEnter(body);
    EXPECT_FLOAT_EQ(gm->playerHealth, before - hand->damage);  // the first lives, yet bites no more
    EXPECT_FALSE(first->dead);
}

TEST_F(Zombies, SpawnerWaitsThenMakesOnlyTheFirstKindForAMinute) {
    Zombie_Respawn* s = spawner(5);
    runFor(4.9);
    EXPECT_EQ(countNamed("ZombieA"), 0);
    runFor(0.2);
    EXPECT_EQ(countNamed("ZombieA"), 1);
    runFor(55);
    EXPECT_EQ(countNamed("ZombieB"), 0);
    int first = countNamed("ZombieA");
    // The first zombie came at about 5 s and the clock now reads 60.1 s. Pauses of 4 s fit 13 more
    // into that time, making 14; pauses of 2 s fit 27 more, making 28, and the upper bound leaves
    // one spare.
    EXPECT_GE(first, 14);  // a pause of 2 to 4 s
    EXPECT_LE(first, 29);
    engine.forEachObject([&](ms::GameObject& g) {
        if (g.name() == "ZombieA") {
            // SpawnValues are half widths around the spawner at (0, 0, 30), so x lies in -5 to 5
            // and z in 25 to 35. The height is fixed at 1 above the spawner.
            ms::Vec3 p = g.transform()->position();
            EXPECT_LE(std::abs(p.x), 5.0f);
            EXPECT_LE(std::abs(p.z - 30), 5.0f);
            EXPECT_FLOAT_EQ(p.y, 1.0f);
        }
        return true;
    });
    runFor(60);
    EXPECT_GT(countNamed("ZombieB"), 0);
    EXPECT_EQ(s->value, 2);
}

TEST_F(Zombies, StoppedSpawnerMakesNoMore) {
    Zombie_Respawn* s = spawner(1);
    runFor(1.1);
    ASSERT_EQ(countNamed("ZombieA"), 1);
    // Stop is set during the pause after the first zombie, so that pause must end without another.
    // Even at 4 s a pause, 20 s would have brought several.
    s->Stop = true;
    runFor(20);
    EXPECT_EQ(countNamed("ZombieA"), 1);
}

class Civilians : public ArenaFixture {
protected:
    CiviliansAI* civilian(int points, int startingPoint) {
        ms::GameObject* path = engine.createObject("Path");
        for (int i = 0; i < points; ++i) {
            ms::GameObject* p = engine.createObject("P" + std::to_string(i), path->transform());
            p->setTag("waypoint");
            // Points 0 to 2 land at (-15, 15), (15, 15) and (-15, -15) in x and z.
            p->transform()->setPosition(ms::Vec3(i % 2 ? 15.0f : -15.0f, 0, i < 2 ? 15.0f : -15.0f));
            box(p, ms::Vec3(1, 2, 1), ms::Vec3(0, 1, 0), true);
        }
        // The path and starting point are filled in before the batch ends, because the civilian's
        // points, counter and destination are expected to reflect them as soon as this helper
        // returns.
        engine.beginBatch();
        ms::GameObject* go = place("Civilian", ms::Vec3(0, 0, 0));
        auto* c = go->getComponent<CiviliansAI>();
        c->path = path->transform();
        c->startingPoint = startingPoint;
        engine.endBatch();
        return c;
    }
};

TEST_F(Civilians, WalksItsPathAndWrapsToTheFirstPoint) {
    player->transform()->setPosition(ms::Vec3(40, 0, 40));
    CiviliansAI* c = civilian(3, 2);
    ASSERT_EQ(c->points.size(), 3u);
    EXPECT_EQ(c->counter, 2);
    EXPECT_LT(flat(c->agent->destination(), c->points[2]->position()), 0.5f);
    // Reaching point 2 (the last) sends it on to point 0.
    c->onTriggerEnter(c->points[2]->gameObject()->getComponent<ms::BoxCollider>());
    EXPECT_EQ(c->counter, 0);
    EXPECT_LT(flat(c->agent->destination(), c->points[0]->position()), 0.5f);
    // On the mesh it walks there and on.
    runFor(14);
    // Point 0 is about 21 m from the start, some 11 s at a walking speed of 2. Point 1 lies 30 m
    // further, about 15 s more, so after 14 s the counter has moved on exactly once.
    EXPECT_EQ(c->counter, 1);
}

TEST_F(Civilians, EachHitRunsItsOwnFlight) {
    CiviliansAI* c = civilian(2, 0);
    ms::Animator* a = c->myAnim.get();
    c->GetDamage();
    EXPECT_TRUE(a->getBool("isRun"));
    EXPECT_TRUE(c->agent->isStopped);
    runFor(0.9);
    EXPECT_FALSE(c->agent->isStopped);
    EXPECT_FLOAT_EQ(c->agent->speed, 6);
    runFor(2.1);  // 3 s after the first hit
    c->GetDamage();
    EXPECT_TRUE(c->agent->isStopped);
    runFor(0.9);
    EXPECT_FALSE(c->agent->isStopped);
    // The second flight began at 3 s and is still under way, but the first one's end at 6 s stops
    // the running and restores the walking speed for both.
    runFor(2.1);  // 6 s after the first hit: the first flight's end
    EXPECT_FALSE(a->getBool("isRun"));
    EXPECT_FLOAT_EQ(c->agent->speed, 2);
    // Hits only frighten a civilian: after two of them its health is still full.
    EXPECT_EQ(c->currentHealth(), 100);
    EXPECT_FALSE(c->isDead);
}

}  // namespace
