// The dragon: hunting, the attack volume, its fire, its health bar and its fall.
#include "engine/anim/Animator.h"
#include "engine/kits/DamageRecord.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Image.h"
#include "game/enemies/DamageManager_Dragon.h"
#include "game/enemies/DragonArtificialIntelligence.h"
#include "game/enemies/DragonControllerFire.h"
#include "tests/game/enemies/ArenaFixture.h"

using combattest::ArenaFixture;

namespace {

// Places a dragon from the asset templates on the arena's open ground and damages it with damage
// records, the same route weapon hits take, so the adapter on the dragon is exercised too.
class Dragon : public ArenaFixture {
protected:
    DamageManager_Dragon* dragon(ms::Vec3 at) { return place("Dragon", at)->getComponent<DamageManager_Dragon>(); }
    static void hit(DamageManager_Dragon* d, int amount) {
        ms::applyDamage(*d->gameObject(), ms::DamageRecord{amount, {}});
    }
};

TEST_F(Dragon, HuntsThePlayerAndBreathesFireInsideItsVolume) {
    player->transform()->setPosition(ms::Vec3(0, 0, -30));
    DamageManager_Dragon* d = dragon(ms::Vec3(0, 0, 30));
    DragonArtificialIntelligence* ai = d->dragonartificial.get();
    runFor(1);
    EXPECT_TRUE(ai->NotFoundPlayer);
    EXPECT_FALSE(ai->missileai->activeSelf());
    // The dragon starts 60 m from the player, so after one second it is still hunting; thirteen
    // seconds in all let it arrive and switch from navigating to attacking.
    runFor(12);
    EXPECT_FALSE(ai->NotFoundPlayer);
    EXPECT_FALSE(ai->Navigator->enabled());
    EXPECT_TRUE(ai->missileai->activeSelf());
    ms::Vec3 to = player->transform()->position() - d->transform()->position();
    // A dot product above 0.9 means the dragon faces within about 26 degrees of the player, height
    // difference included.
    EXPECT_GT(glm::dot(d->transform()->forward(), glm::normalize(to)), 0.9f);
    // Its fire reaches the player, a few burns a second.
    float before = gm->playerHealth;
    runFor(3);
    EXPECT_LT(gm->playerHealth, before);
    // One burn costs 5 health, so a loss of 45 allows at most nine burns in these three seconds.
    EXPECT_GE(gm->playerHealth, before - 45);
    // The player flies off: the hunt goes on.
    player->transform()->setPosition(ms::Vec3(0, 0, 40));
    runFor(0.2);
    EXPECT_TRUE(ai->NotFoundPlayer);
    EXPECT_TRUE(ai->Navigator->enabled());
    EXPECT_FALSE(ai->missileai->activeSelf());
}

TEST_F(Dragon, FireBurnsOnlyThePlayerOnTheDefaultLayer) {
    // The fire hangs under an object that stays switched off until the attack, so the search is
    // told to include inactive objects.
    DragonControllerFire* fire =
        dragon(ms::Vec3(0, 0, 30))->dragonartificial->missileai->getComponentInChildren<DragonControllerFire>(true);
    ASSERT_TRUE(fire);
    ms::GameObject* rock = engine.createObject("Rock");
    struct Case {
        ms::GameObject* target;
        int layer;
        float damage;
    };
    // The collision handler is called directly and no frame runs in between, so any health lost
    // comes from this one call.
    for (Case c : {Case{player, 0, 5}, Case{player, 8, 0}, Case{rock, 0, 0}}) {
        c.target->setLayer(c.layer);
        float before = gm->playerHealth;
        fire->onParticleCollision(c.target);
        EXPECT_FLOAT_EQ(gm->playerHealth, before - c.damage) << c.target->name() << " layer " << c.layer;
    }
    player->setLayer(0);
}

TEST_F(Dragon, HealthBarDeathOnceAndRemoval) {
    DamageManager_Dragon* d = dragon(ms::Vec3(0, 0, 30));
    // This reference turns false once the object is destroyed, which a raw pointer could not show.
    ms::Ref<ms::GameObject> alive = d->gameObject();
    frame();
    EXPECT_FLOAT_EQ(d->healthbar->fillAmount(), 1.0f);
    // Half the bar for 250 means full health is 500; the later hits leave -50 and then -150, so
    // health keeps falling after death.
    hit(d, 250);
    frame();
    EXPECT_FLOAT_EQ(d->healthbar->fillAmount(), 0.5f);

    hit(d, 300);
    EXPECT_TRUE(d->isDead);
    EXPECT_FALSE(d->healthCanvas->activeSelf());
    EXPECT_FALSE(d->dragonartificial->enabled());
    auto* body = d->getComponent<ms::RigidBody>();
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->mass, 80);
    hit(d, 100);
    EXPECT_FLOAT_EQ(d->health, -150);
    EXPECT_EQ(d->gameObject()->getComponents<ms::RigidBody>().size(), 1u);  // the death ran once
    EXPECT_EQ(kills(), 0);
    EXPECT_EQ(coinsEarned(), 0);
    float y = d->transform()->position().y;
    runFor(1);
    EXPECT_LT(d->transform()->position().y, y);  // it falls
    // Removal comes within 3.1 seconds of the death.
    runFor(2.1);
    EXPECT_FALSE(alive);
}

TEST_F(Dragon, GoesAtOnceWhenTheLevelIsComplete) {
    for (bool dying : {false, true}) {
        DamageManager_Dragon* d = dragon(ms::Vec3(0, 0, 30));
        ms::Ref<ms::GameObject> alive = d->gameObject();
        // 600 exceeds the full 500, so the second pass checks a dragon already in its death fall.
        if (dying) hit(d, 600);
        ui->iscomplete = true;
        frame();
        EXPECT_FALSE(alive) << dying;
        ui->iscomplete = false;
    }
}

}  // namespace
