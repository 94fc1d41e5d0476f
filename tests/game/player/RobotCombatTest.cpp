/*
 * Runs the robot's guns and powers against the shipped animator controller. The fixture puts the
 * shooting controls on the player and connects them to two muzzles, six button images and a
 * cooldown overlay. Tests start a power through its animation call or call its damage step
 * directly, then look at the buttons, layers, sound and health as time runs. Several checks come
 * in pairs just before and just after a deadline, such as 2.45 and 2.55 seconds for a lock of 2.5,
 * so a changed timing shows up here.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelPoser.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/enemies/CarDamageAi.h"
#include "game/player/PlayerShootingControls.h"
#include "tests/game/enemies/CombatFixture.h"

using combattest::CombatFixture;

namespace {

std::shared_ptr<ms::AnimatorController> robotController() {
    // Reading the real asset means its layers, states and clip events are tested too. Parsing
    // throws if the file cannot be opened, and errors in the content fail the test with the first
    // message.
    std::ifstream in(MECHSHIFT_SOURCE_DIR "/assets/animators/RobotPlayer.json");
    std::vector<std::string> errors;
    auto c = ms::AnimatorController::fromJson(nlohmann::json::parse(in), errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return c;
}

class RobotCombat : public CombatFixture {
protected:
    PlayerShootingControls* psc = nullptr;
    ms::Animator* anim = nullptr;
    ms::Image *stompImg, *kickImg, *laserImg, *fireballImg, *jetImg, *carImg, *overlay;
    ms::AudioSource* myAudio = nullptr;
    std::shared_ptr<ms::Template> bulletT = std::make_shared<ms::Template>("Bullet");
    std::shared_ptr<ms::Template> shockT = std::make_shared<ms::Template>("Shock");

    // Button and image share one object, which is what usable() relies on to get from an image to
    // its button.
    ms::Image* buttonImage(const std::string& name) {
        ms::GameObject* go = engine.createObject(name);
        go->addComponent<ms::Button>();
        return go->addComponent<ms::Image>();
    }
    static bool usable(ms::Image* img) { return img->getComponent<ms::Button>()->interactable; }

    void SetUp() override {
        CombatFixture::SetUp();
        // Components and references are set inside one batch and the frame comes after it, so the
        // controls first run with everything connected.
        engine.beginBatch();
        anim = player->addComponent<ms::Animator>();
        anim->controller = robotController();
        myAudio = player->addComponent<ms::AudioSource>();
        psc = player->addComponent<PlayerShootingControls>();
        psc->anim = anim;
        psc->myAudio = myAudio;
        psc->player_Bullet = bulletT;
        psc->stomp_effect = shockT;
        psc->deadPlayer = wreckT;
        for (int i = 0; i < 2; ++i) {
            ms::GameObject* m = engine.createObject("gun" + std::to_string(i), player->transform());
            m->transform()->setLocalPosition(ms::Vec3(i == 0 ? -0.5f : 0.5f, 1.5f, 1));
            psc->bullets_spawnPoints.push_back(m->transform());
        }
        stompImg = buttonImage("Stomp");
        kickImg = buttonImage("Kick");
        laserImg = buttonImage("Laser");
        fireballImg = buttonImage("Fireball");
        jetImg = buttonImage("ToJet");
        carImg = buttonImage("ToCar");
        ms::GameObject* cover = engine.createObject("Cooldown", stompImg->transform());
        overlay = cover->addComponent<ms::Image>();
        overlay->setFillAmount(0);
        cover->setActive(false);
        psc->stompButton = stompImg->gameObject();
        psc->stompIMG = stompImg;
        psc->kickIMG = kickImg;
        psc->LaserIMG = laserImg;
        psc->FireballIMG = fireballImg;
        psc->transformationIMG = jetImg;
        psc->transformationcar = carImg;
        engine.endBatch();
        frame();
    }
};

TEST_F(RobotCombat, EachVolleyIsTwoBulletsAtTheTwoMuzzles) {
    psc->FireBullet(true);
    psc->FireBullet(false);
    psc->FireBullet(true);
    std::vector<ms::Vec3> at;
    engine.forEachObject([&](ms::GameObject& g) {
        if (g.name() == "Bullet") at.push_back(g.transform()->position());
        return true;
    });
    // Three volleys of two make 6, whichever flag is passed. No frame runs in between, so the
    // bullets are still at the muzzles, and the first pair follows the order of
    // bullets_spawnPoints.
    ASSERT_EQ(at.size(), 6u);
    EXPECT_NEAR(at[0].x, -0.5f, 1e-4);
    EXPECT_NEAR(at[1].x, 0.5f, 1e-4);
}

// Each volley kicks the gun arms up through the guns layer's "Recoil" state; they settle within
// a fifth of a second, and a volley during the kick starts it again.
TEST_F(RobotCombat, EachVolleyKicksTheGunArms) {
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    auto* body = engine.createObject("Body", player->transform())->addComponent<ms::MeshRenderer>();
    body->model = assets.get<ms::Model>("Robot");
    ASSERT_TRUE(body->model);
    player->addComponent<ms::ModelPoser>();
    ms::RenderSystem::of(engine).setDrawn(true);
    const int arm = body->model->findNode("ArmR");
    auto armPitch = [&] {
        // Before there is a pose this reads 0. Angles over 180 are folded to negative, so 350
        // becomes -10 and a raised arm gives a negative pitch.
        if (body->pose().empty()) return 0.f;
        const float a = ms::eulerFromQuat(body->pose()[size_t(arm)]).x;
        return a > 180 ? a - 360 : a;
    };
    frames(5);
    EXPECT_NEAR(armPitch(), 0, 0.5f);
    psc->FireBullet(true);
    frame();
    EXPECT_EQ(anim->currentStateName(2), "Recoil");
    EXPECT_LT(armPitch(), -8);
    frames(6);
    // Taken 7 frames after the first volley, with the arm on its way back; a restarted kick must
    // lift it more than 3 degrees beyond that.
    const float settling = armPitch();
    psc->FireBullet(true);
    frame();
    EXPECT_LT(armPitch(), settling - 3);  // kicked again
    runFor(0.3);
    EXPECT_EQ(anim->currentStateName(2), "Hold");
    EXPECT_NEAR(armPitch(), 0, 0.5f);
}

TEST_F(RobotCombat, StompHitsEachColliderOfARobotInRangeAndNothingOutside) {
    // Each collider counts as a hit of 250: two boxes take the near robot from 1000 to 500, and
    // the car's single box takes it from 400 to 150. The robot at distance 30 is out of reach.
    EnemyFireGroundedRobot* near = robot(1000, ms::Vec3(5, 0, 0));
    box(near->gameObject(), ms::Vec3(1), ms::Vec3(0, 0.5f, 0));
    box(near->gameObject(), ms::Vec3(1), ms::Vec3(0, 2, 0));
    EnemyFireGroundedRobot* far = robot(1000, ms::Vec3(30, 0, 0));
    box(far->gameObject());
    engine.beginBatch();
    ms::GameObject* carGo = engine.createObject("AiCar");
    carGo->setTag("VehicleAi");
    carGo->transform()->setPosition(ms::Vec3(0, 0, -8));
    box(carGo);
    auto* car = carGo->addComponent<CarDamageAi>();
    car->health = 400;
    engine.endBatch();
    frame();
    psc->StompDamage();
    EXPECT_EQ(near->enemyHealth, 500);
    EXPECT_EQ(far->enemyHealth, 1000);
    EXPECT_EQ(car->health, 150);
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.5f);
}

TEST_F(RobotCombat, StompWithNobodyNearStillShakesAndDropsThePowerLayerAfterASecond) {
    // The shock wave takes its x and z from the player's fourth child, so a child added earlier in
    // the setup would shift this index.
    player->transform()->child(3)->setLocalPosition(ms::Vec3(1, 0, 2));
    // Raised by hand, so that its drop to 0 one second after the stomp can be seen.
    anim->setLayerWeight(PlayerShootingControls::kPowerLayer, 1);
    psc->StompDamage();
    EXPECT_EQ(countNamed("Shock"), 1);
    ms::GameObject* wave = nullptr;
    engine.forEachObject([&](ms::GameObject& g) {
        if (g.name() == "Shock") wave = &g;
        return true;
    });
    EXPECT_NEAR(wave->transform()->position().x, 1, 1e-4);
    EXPECT_NEAR(wave->transform()->position().y, -4.84f, 1e-4);
    EXPECT_NEAR(wave->transform()->position().z, 2, 1e-4);
    EXPECT_FLOAT_EQ(shake->shakeTimer, 0.3f);
    runFor(0.95);
    EXPECT_EQ(anim->getLayerWeight(PlayerShootingControls::kPowerLayer), 1);
    runFor(0.1);
    EXPECT_EQ(anim->getLayerWeight(PlayerShootingControls::kPowerLayer), 0);
    runFor(0.5);
    EXPECT_EQ(countNamed("Shock"), 0);  // the shock wave goes after 1.5 s
}

TEST_F(RobotCombat, StompLocksOtherPowersFor2Point5AndItselfUntilTheFillEnds) {
    psc->StompAnim();
    for (ms::Image* img : {stompImg, kickImg, laserImg, fireballImg, jetImg, carImg})
        EXPECT_FALSE(usable(img)) << img->gameObject()->name();
    EXPECT_FALSE(stompImg->raycastTarget);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    runFor(2.45);
    EXPECT_FALSE(usable(kickImg));
    runFor(0.1);
    for (ms::Image* img : {kickImg, laserImg, fireballImg, jetImg, carImg}) EXPECT_TRUE(usable(img));
    EXPECT_TRUE(stompImg->raycastTarget);
    // Two locks end at different times. At 2.55 seconds the image takes touches again, but the
    // stomp button stays off until the fill completes at 3 seconds; the fill reads 2.55 / 3 = 0.85
    // here.
    EXPECT_FALSE(usable(stompImg));
    EXPECT_TRUE(psc->stompFilling());
    EXPECT_NEAR(overlay->fillAmount(), 2.55f / 3, 0.02);
    runFor(0.5);
    EXPECT_TRUE(usable(stompImg));
    EXPECT_FALSE(psc->stompFilling());
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    EXPECT_EQ(overlay->fillAmount(), 0);
}

TEST_F(RobotCombat, LaserAndFireballLockWithEachOthersImage) {
    // The laser locks out through the image in FireballIMG: the "Fireball" release after 1.5 s.
    psc->LaserAnim();
    EXPECT_FALSE(fireballImg->raycastTarget);
    EXPECT_TRUE(laserImg->raycastTarget);
    runFor(1.45);
    EXPECT_FALSE(usable(laserImg));
    runFor(0.1);
    for (ms::Image* img : {stompImg, kickImg, laserImg, fireballImg, jetImg, carImg}) EXPECT_TRUE(usable(img));
    EXPECT_TRUE(fireballImg->raycastTarget);

    // The reverse pairing: the fireball blocks the laser image and holds the lock for 2.5 seconds,
    // against 1.5 for the laser.
    psc->FireballAnim();
    EXPECT_FALSE(laserImg->raycastTarget);
    runFor(2.45);
    EXPECT_FALSE(usable(kickImg));
    runFor(0.1);
    EXPECT_TRUE(usable(kickImg));
}

TEST_F(RobotCombat, LaserAndFireballLeaveTheRobotMutedUntilAKick) {
    psc->LaserAnim();
    // Both waits outlast the 1.5 and 2.5 second locks, so the mute found afterwards is not that of
    // a power still running. The kick gives the sound back about 3 seconds after it starts.
    runFor(3);
    psc->FireballAnim();
    runFor(5);
    EXPECT_TRUE(myAudio->mute);
    psc->KickAnim();
    runFor(2.9);
    EXPECT_TRUE(myAudio->mute);
    runFor(0.2);
    EXPECT_FALSE(myAudio->mute);
    EXPECT_EQ(anim->getLayerWeight(PlayerShootingControls::kPowerLayer), 0);
}

TEST_F(RobotCombat, PowerAnimationsRunTheirEventsOnThePowerLayer) {
    ms::GameObject* beam = engine.createObject("Beam");
    beam->setActive(false);
    psc->_lasebeam = beam;
    psc->LaserAnim();
    // Nothing but time passes here, so the animation itself must switch the beam on by 1 second
    // and off by 2.
    runFor(1.0);
    EXPECT_TRUE(beam->activeSelf());
    runFor(1.0);
    EXPECT_FALSE(beam->activeSelf());

    EnemyFireGroundedRobot* r = robot(1000, ms::Vec3(3, 0, 0));
    box(r->gameObject());
    frame();
    psc->StompAnim();
    runFor(1.2);  // the foot comes down inside the clip
    // One box, so one hit of 250. It comes from the clip, since this test does not call
    // StompDamage() itself.
    EXPECT_EQ(r->enemyHealth, 750);
}

TEST_F(RobotCombat, HealthAtExactlyZeroLeavesTheWreckInTheSameStep) {
    // Exactly 0 already counts as dead. The second step checks that the wreck is not left twice.
    gm->playerHealth = 0;
    engine.runFrame(0.02);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(countNamed("Wreck"), 1);
    engine.runFrame(0.02);
    EXPECT_EQ(countNamed("Wreck"), 1);
}

}  // namespace
