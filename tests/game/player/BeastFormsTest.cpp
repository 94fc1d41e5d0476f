// The panther and the crocodile: how far and how fast they move for the stick, what locks them,
// what their strikes and guns hit and when, and the steps that end their special moves.
#include <cmath>

#include "engine/input/VirtualInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/player/CrocShootingControls.h"
#include "game/player/PantherController.h"
#include "game/player/Pantherpunch.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

// A wide floor and a beast standing on it.
class BeastFixture : public CombatFixture {
protected:
    ms::GameObject* beast = nullptr;
    ms::CharacterController* mover = nullptr;

    // The floor is 1 thick and centred at -0.5, so its top is y = 0. The capsule is 1.2 high with
    // its centre at 0.6, which puts its bottom at the object's origin, 0.05 above the floor.
    void SetUp() override {
        CombatFixture::SetUp();
        engine.beginBatch();
        ms::GameObject* floor = engine.createObject("Floor");
        floor->transform()->setPosition(ms::Vec3(0, -0.5f, 0));
        box(floor, ms::Vec3(400, 1, 400));
        beast = engine.createObject("Beast");
        beast->setTag("Player");
        beast->transform()->setPosition(ms::Vec3(0, 0.05f, 0));
        mover = beast->addComponent<ms::CharacterController>();
        mover->height = 1.2f;
        mover->radius = 0.4f;
        mover->center = ms::Vec3(0, 0.6f, 0);
        engine.endBatch();
    }
    // Virtual input is set through static calls, not through this fixture's engine, so an axis or
    // button left held would carry over and drive the beast of the next test.
    void TearDown() override {
        stick(0, 0);
        ms::VirtualInput::release("FireBullets");
        ms::VirtualInput::release("FireMissile");
        CombatFixture::TearDown();
    }
    static void stick(float h, float v) {
        ms::VirtualInput::setAxis("Horizontal", h);
        ms::VirtualInput::setAxis("Vertical", v);
    }
    ms::Vec3 flat() const {
        ms::Vec3 p = beast->transform()->position();
        return ms::Vec3(p.x, 0, p.z);
    }
};

class Panther : public BeastFixture {
protected:
    PantherController* panther = nullptr;
    void SetUp() override {
        BeastFixture::SetUp();
        panther = beast->addComponent<PantherController>();
        panther->controller = mover;
        frames(30);  // settle on the floor; a still stick leaves `speed` at 2
    }
};

// Straight ahead the speed is ten times the stick, 7 m/s at 0.7. With the same forward push and
// the stick also at 0.5 sideways it drops to 0.7 m/s, but at -0.5 only to 2.1 m/s, so the two
// sides are not mirror images.
TEST_F(Panther, SpeedFollowsTheStickTable) {
    struct Case {
        float h, v, metresPerSecond;
    };
    for (Case c : {Case{0, 0.7f, 7}, Case{0.5f, 0.7f, 0.7f}, Case{-0.5f, 0.7f, 2.1f}, Case{0, 1, 10}}) {
        SCOPED_TRACE(testing::Message() << "stick " << c.h << ", " << c.v);
        // Five frames at rest put the speed factor back to 2, so no case starts at the speed of
        // the one before.
        stick(0, 0);
        frames(5);
        stick(c.h, c.v);
        ms::Vec3 before = flat();
        frame();  // the first frame still runs at the standing speed factor (2)
        // Straight cases cover v * 2 / 60 in that frame, 0.023 m at 0.7. Turning cases already
        // move at their table speed, 0.7 / 60 = 0.012 m at 0.5 sideways.
        EXPECT_NEAR(glm::length(flat() - before), c.h > 0.4f || c.h < -0.4f ? c.metresPerSecond / 60 : c.v * 2 / 60,
                    0.01);
        before = flat();
        runFor(0.5);
        // A turning panther runs along an arc; over half a second its chord is within 1% of it.
        EXPECT_NEAR(glm::length(flat() - before) / 0.5, c.metresPerSecond, c.metresPerSecond * 0.03);
    }
}

// RightPunch locks the panther and sets no limit that runs out in this test: a full second of
// stick moves nothing. RightPaw, called here in place of the animation event, starts the half
// second after which it runs again.
TEST_F(Panther, APunchHoldsItStillUntilHalfASecondAfterThePawEvent) {
    panther->RightPunch();
    stick(0, 1);
    ms::Vec3 start = flat();
    runFor(1.0);
    EXPECT_TRUE(panther->punching());
    EXPECT_NEAR(glm::length(flat() - start), 0, 1e-4);
    panther->RightPaw();
    runFor(0.45);
    EXPECT_NEAR(glm::length(flat() - start), 0, 1e-4);
    runFor(0.2);
    EXPECT_FALSE(panther->punching());
    EXPECT_GT(glm::length(flat() - start), 0.5f);
}

TEST_F(Panther, ChargeRunsAboutTwentyFourMetresInItsFifthOfASecond) {
    ms::Vec3 start = flat();
    panther->DogAttack();
    EXPECT_TRUE(panther->charging());
    runFor(0.25);
    EXPECT_FALSE(panther->charging());
    float charged = glm::length(flat() - start);
    // 24 m in 0.2 s is about 2 m per frame at 60 frames a second, so the tolerance of 2.5 m allows
    // for one frame more or less.
    EXPECT_NEAR(charged, 24, 2.5);
    runFor(0.5);
    EXPECT_NEAR(glm::length(flat() - start), charged, 1e-3) << "a still stick after the charge stands";
}

TEST_F(Panther, LeapCarriesItForwardForOneSecond) {
    ms::Vec3 start = flat();
    panther->AttackForward();
    runFor(0.5);
    EXPECT_TRUE(panther->leaping());
    runFor(0.6);
    EXPECT_FALSE(panther->leaping());
    EXPECT_NEAR(glm::length(flat() - start), 10, 0.6);
}

TEST_F(Panther, HitVolumesShowOnlyBetweenTheirEvents) {
    engine.beginBatch();
    auto* paw = engine.createObject("Paw");
    auto* leg = engine.createObject("Leg");
    auto* leap = engine.createObject("Leap");
    auto* jump = engine.createObject("JumpButton")->addComponent<ms::Button>();
    engine.endBatch();
    panther->AttackpawCollider = paw;
    panther->punchcollider = leg;
    panther->Jumpattackcollider = leap;
    panther->jumpSprite = jump;
    // A second panther with the volumes set from the scene hides them when first enabled.
    beast->setActive(false);
    // The beast is inactive while the second component gets its fields, so enabling it later finds
    // them filled; the first panther is turned off so that only the new one runs.
    auto* fresh = beast->addComponent<PantherController>();
    fresh->AttackpawCollider = paw;
    fresh->punchcollider = leg;
    fresh->Jumpattackcollider = leap;
    fresh->jumpSprite = jump;
    panther->setEnabled(false);
    beast->setActive(true);
    EXPECT_FALSE(paw->activeSelf());
    EXPECT_FALSE(leg->activeSelf());
    EXPECT_FALSE(leap->activeSelf());
    fresh->OnAttackpaw();
    EXPECT_TRUE(paw->activeSelf());
    fresh->OffAttackpaw();
    EXPECT_FALSE(paw->activeSelf());
    fresh->OnJumpCollider();
    EXPECT_TRUE(leap->activeSelf());
    // The jump button is locked from the event that shows the leap volume until the one that ends
    // it, so a second leap can't be started from it meanwhile.
    EXPECT_FALSE(jump->interactable);
    fresh->OffJumpCollider();
    EXPECT_TRUE(jump->interactable);
}

class PantherStrike : public BeastFixture {};

TEST_F(PantherStrike, EachTargetTakesItsBlowOncePerSwing) {
    engine.beginBatch();
    ms::GameObject* volume = engine.createObject("Strike");
    volume->transform()->setPosition(ms::Vec3(0, 1, 3));
    auto* body = volume->addComponent<ms::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    // The volume spans x from -3 to 3, which takes in the robot at -2, the turret at 0.5 and the
    // crate at 2.3.
    box(volume, ms::Vec3(6, 2, 2), ms::Vec3(0), true);
    auto* punch = volume->addComponent<Pantherpunch>();
    punch->effect = std::make_shared<ms::Template>("Spark");
    volume->setActive(false);
    engine.endBatch();

    EnemyFireGroundedRobot* robotA = robot(1000, ms::Vec3(-2, 1, 3));
    box(robotA->gameObject(), ms::Vec3(1, 2, 1));
    // Both colliders overlap the volume, yet the robot must lose 100 per swing and not 200: blows
    // are counted per enemy, not per collider.
    box(robotA->gameObject(), ms::Vec3(0.6f), ms::Vec3(0, 1, 0));  // a second collider, the head
    engine.beginBatch();
    ms::GameObject* turretGo = engine.createObject("Turret");
    turretGo->setTag("Enemy");
    turretGo->transform()->setPosition(ms::Vec3(0.5f, 1, 3));
    auto* turret = turretGo->addComponent<TurretFireGrounded>();
    turret->enemyHealth = 1000;
    box(turretGo, ms::Vec3(1));
    // Carries the Enemy tag but neither of the enemy components, so it lies in the volume without
    // drawing a spark.
    ms::GameObject* crate = engine.createObject("Crate");
    crate->setTag("Enemy");
    crate->transform()->setPosition(ms::Vec3(2.3f, 1, 3));
    box(crate, ms::Vec3(1));
    engine.endBatch();
    frames(2);

    // Each swing holds the volume on for ten frames, so a blow repeated every frame would show.
    // Turning it off must forget who was hit: after two swings the robot is at 800, the turret at
    // 900 and there are 4 sparks.
    for (int swing = 1; swing <= 2; ++swing) {
        volume->setActive(true);
        frames(10);
        volume->setActive(false);
        frame();
        EXPECT_FLOAT_EQ(robotA->enemyHealth, 1000 - 100 * swing);
        EXPECT_FLOAT_EQ(turret->enemyHealth, 1000 - 50 * swing);
        EXPECT_EQ(countNamed("Spark"), 2 * swing) << "a spark for the robot and the turret, none for the crate";
    }
}

class Croc : public BeastFixture {
protected:
    CrocShootingControls* croc = nullptr;
    ms::Button* sweepButton = nullptr;
    ms::Image* overlay = nullptr;
    ms::GameObject *shellL = nullptr, *shellR = nullptr, *flame = nullptr, *chargeFx = nullptr;
    ms::BoxCollider* body = nullptr;

    void SetUp() override {
        BeastFixture::SetUp();
        engine.beginBatch();
        body = box(beast, ms::Vec3(1, 1, 2), ms::Vec3(0, 0.6f, 0), true);
        croc = beast->addComponent<CrocShootingControls>();
        croc->player_Bullet = std::make_shared<ms::Template>("Bullet");
        croc->bulletEffect = std::make_shared<ms::Template>("Flash");
        croc->missile = std::make_shared<ms::Template>("Missile");
        croc->missileEffect = std::make_shared<ms::Template>("Launch");
        croc->sweep = std::make_shared<ms::Template>("SweepFx");
        for (int i = 0; i < 2; ++i) {
            auto* m = engine.createObject("muzzle" + std::to_string(i), beast->transform());
            m->transform()->setLocalPosition(ms::Vec3(i ? 0.4f : -0.4f, 0.8f, 1.2f));
            croc->bullets_spawnPoints.push_back(m->transform());
        }
        shellL = engine.createObject("ShellL");
        shellR = engine.createObject("ShellR");
        croc->bullet_shells = {shellL, shellR};
        flame = engine.createObject("Flame");
        chargeFx = engine.createObject("Charge");
        flame->setActive(false);
        chargeFx->setActive(false);
        croc->flame = flame;
        croc->charge = chargeFx;
        ms::GameObject* button = engine.createObject("Sweep");
        sweepButton = button->addComponent<ms::Button>();
        // The controls are given only the button and find the cool-down overlay among its
        // children. Icon is made first, so the overlay is child 1.
        engine.createObject("Icon", button->transform());
        ms::GameObject* cover = engine.createObject("Cooldown", button->transform());
        overlay = cover->addComponent<ms::Image>();
        overlay->setFillAmount(0);
        cover->setActive(false);
        croc->sweepButton = button;
        engine.endBatch();
        frames(30);
    }
};

TEST_F(Croc, HeldGunsFireAtOnceThenEveryTwoStepsAndReleaseHidesTheShells) {
    ms::VirtualInput::press("FireBullets");
    frame();
    EXPECT_EQ(countNamed("Bullet"), 2) << "the first volley fires on the first frame held";
    EXPECT_TRUE(shellL->activeSelf() && shellR->activeSelf());
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.1f);
    // One frame has already run, so this ends at 1 s exactly. Six bullets are three volleys of
    // two, and six flashes show that none has expired yet.
    runFor(1.0 - 1.0 / 60);
    EXPECT_EQ(countNamed("Bullet"), 6) << "three volleys in the first second";
    EXPECT_EQ(countNamed("Flash"), 6);
    ms::VirtualInput::release("FireBullets");
    frame();
    EXPECT_FALSE(shellL->activeSelf() || shellR->activeSelf());
    runFor(1.1);
    EXPECT_EQ(countNamed("Flash"), 0) << "muzzle flashes are gone after a second";
}

TEST_F(Croc, HeldMissilesFireAPairEverySecond) {
    ms::VirtualInput::press("FireMissile");
    frame();
    EXPECT_EQ(countNamed("Missile"), 2);
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.25f);
    runFor(2.0 - 1.0 / 60);
    EXPECT_EQ(countNamed("Missile"), 4) << "pairs at the start and about a second later";
    // The third pair comes after 2.0 s but before 2.1 s, so the real gap is slightly more than a
    // second.
    runFor(0.1);
    EXPECT_EQ(countNamed("Missile"), 6);
}

TEST_F(Croc, SweepLocksItsButtonUntilTheOverlayFillsInTenSeconds) {
    croc->Sweep();
    EXPECT_FALSE(sweepButton->interactable);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_FALSE(sweepButton->click()) << "a locked button takes no second sweep";
    runFor(9.8);
    EXPECT_FALSE(sweepButton->interactable);
    // The fill is elapsed time over ten seconds: 9.8 / 10 = 0.98.
    EXPECT_NEAR(overlay->fillAmount(), 0.98f, 0.01f);
    runFor(0.3);
    EXPECT_TRUE(sweepButton->interactable);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(overlay->fillAmount(), 0);
    EXPECT_FALSE(croc->sweeptimer);
    EXPECT_EQ(countNamed("SweepFx"), 0) << "the sweep effect is gone after 4 s";
    croc->Sweep();
    frame();
    // One frame gives 1 / 600, about 0.002; a fill left over from the first cool-down would exceed
    // 0.01.
    EXPECT_LT(overlay->fillAmount(), 0.01f) << "each cool-down starts from empty";
}

TEST_F(Croc, FlameAndChargeEndOnTheirScheduledSteps) {
    croc->Flame();
    // The flame is lit about 1.5 s after the call and goes out between 2.7 and 2.85 s after it.
    // The samples sit just before and after each step.
    runFor(1.45);
    EXPECT_FALSE(flame->activeSelf());
    runFor(0.1);
    EXPECT_TRUE(flame->activeSelf());
    runFor(1.15);
    EXPECT_TRUE(flame->activeSelf());
    runFor(0.15);
    EXPECT_FALSE(flame->activeSelf());

    croc->Charge();
    EXPECT_FALSE(body->enabled());
    runFor(3);
    EXPECT_FALSE(body->enabled()) << "without its animation event the charge keeps the collider off";
    // Called here in place of the animation event; it shows the effect and starts the wait, under
    // 1.3 s, after which the effect is hidden and the collider comes back.
    croc->ChargeDamage();
    EXPECT_TRUE(chargeFx->activeSelf());
    runFor(1.3);
    EXPECT_FALSE(chargeFx->activeSelf());
    EXPECT_TRUE(body->enabled());
}

TEST_F(Croc, WalksAndTurnsWithTheStick) {
    croc->speed = 5;
    stick(0, 1);
    ms::Vec3 start = flat();
    runFor(1);
    EXPECT_NEAR(glm::length(flat() - start), 5, 0.2);
    stick(1, 0);
    float yaw0 = beast->transform()->eulerAngles().y;
    runFor(1);
    // Adding 360 before fmod keeps the difference positive across the wrap: from 350 to 20 degrees
    // gives 20 - 350 + 360 = 30. The full stick turns the crocodile 30 degrees a second.
    EXPECT_NEAR(std::fmod(beast->transform()->eulerAngles().y - yaw0 + 360, 360), 30, 1);
}

}  // namespace
