/*
 * Runs the robot's powers as timed sequences. A power button locks the buttons through a
 * coroutine, mutes the robot's own audio source, raises the animator's power layer and fires a
 * trigger; methods registered by name then deal damage, spawn effects or toggle the beam, and
 * scheduled calls lower the layer again. The stomp also sets a flag that hands its cool-down to
 * fixedUpdate, which fills an overlay and then gives the button back. fixedUpdate also watches the
 * player's health and swaps the robot for its wreck at zero. The animator is reached through
 * robotAnimator, and calls on it are skipped while there is none.
 */
#include "game/player/PlayerShootingControls.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/level/Combat.h"

MS_REFLECT(PlayerShootingControls, ms::Behaviour) {
    t.field("anim", &PlayerShootingControls::anim);
    t.field("deadPlayer", &PlayerShootingControls::deadPlayer);
    t.field("myAudio", &PlayerShootingControls::myAudio);
    t.field("player_Bullet", &PlayerShootingControls::player_Bullet);
    t.field("bullets_spawnPoints", &PlayerShootingControls::bullets_spawnPoints);
    t.field("stomp_effect", &PlayerShootingControls::stomp_effect);
    t.field("stompButton", &PlayerShootingControls::stompButton);
    t.field("kickEffect", &PlayerShootingControls::kickEffect);
    t.field("kickposition", &PlayerShootingControls::kickposition);
    t.field("fireballeffect", &PlayerShootingControls::fireballeffect);
    t.field("fireballbullet", &PlayerShootingControls::fireballbullet);
    t.field("firebal_spawnPoints", &PlayerShootingControls::firebal_spawnPoints);
    t.field("_lasebeam", &PlayerShootingControls::_lasebeam);
    t.field("kickIMG", &PlayerShootingControls::kickIMG);
    t.field("stompIMG", &PlayerShootingControls::stompIMG);
    t.field("LaserIMG", &PlayerShootingControls::LaserIMG);
    t.field("FireballIMG", &PlayerShootingControls::FireballIMG);
    t.field("transformationIMG", &PlayerShootingControls::transformationIMG);
    t.field("transformationcar", &PlayerShootingControls::transformationcar);
    t.field("stompNewAudio", &PlayerShootingControls::stompNewAudio);
    t.field("KickNewAudio", &PlayerShootingControls::KickNewAudio);
    t.field("LaserClip", &PlayerShootingControls::LaserClip);
    t.field("fireballClip", &PlayerShootingControls::fireballClip);
    t.op("FireBullet", &PlayerShootingControls::FireBullet);
    t.op("FireBulletStop", &PlayerShootingControls::FireBulletStop);
    t.op("StompAnim", &PlayerShootingControls::StompAnim);
    t.op("KickAnim", &PlayerShootingControls::KickAnim);
    t.op("LaserAnim", &PlayerShootingControls::LaserAnim);
    t.op("FireballAnim", &PlayerShootingControls::FireballAnim);
    t.op("JumpForwardEffect", &PlayerShootingControls::JumpForwardEffect);
    t.op("healthgainanimation", &PlayerShootingControls::healthgainanimation);
    t.op("Victoryanimation", &PlayerShootingControls::Victoryanimation);
    t.op("StompDamage", &PlayerShootingControls::StompDamage);
    t.op("PlayNewStompAudio", &PlayerShootingControls::PlayNewStompAudio);
    t.op("playstomp", &PlayerShootingControls::playstomp);
    t.op("PlayKickAudio", &PlayerShootingControls::PlayKickAudio);
    t.op("InstantiatekickBall", &PlayerShootingControls::InstantiatekickBall);
    t.op("KickEffect", &PlayerShootingControls::KickEffect);
    t.op("StopKick", &PlayerShootingControls::StopKick);
    t.op("ActivateLaserBeam", &PlayerShootingControls::ActivateLaserBeam);
    t.op("DeactivateLaserBeam", &PlayerShootingControls::DeactivateLaserBeam);
    t.op("LaserAudio", &PlayerShootingControls::LaserAudio);
    t.op("ActivateEnergyBallCharge", &PlayerShootingControls::ActivateEnergyBallCharge);
    t.op("DeactivateEnergyBallCharge", &PlayerShootingControls::DeactivateEnergyBallCharge);
    t.op("InstantiateEnergyBall", &PlayerShootingControls::InstantiateEnergyBall);
    t.op("FireballAudio", &PlayerShootingControls::FireballAudio);
    t.op("falsepunchanim", &PlayerShootingControls::falsepunchanim);
    t.op("MuteAudio", &PlayerShootingControls::MuteAudio);
    t.op("UnMute", &PlayerShootingControls::UnMute);
    t.op("SetLayerWeight", &PlayerShootingControls::SetLayerWeight);
    t.op("StopStomp", &PlayerShootingControls::StopStomp);
    t.op("FillTimer", &PlayerShootingControls::FillTimer);
    t.op("T_IMG_Red", &PlayerShootingControls::T_IMG_Red);
    t.op("T_IMG_White", &PlayerShootingControls::T_IMG_White);
    // These last handlers are empty, but stay registered so that clips carrying the events still
    // find something to call.
    t.op("StopBazForEffect", &PlayerShootingControls::StopBazForEffect);
    t.op("jumpeffect", &PlayerShootingControls::jumpeffect);
    t.op("offjumpeffect", &PlayerShootingControls::offjumpeffect);
    t.op("falsejumpeffect", &PlayerShootingControls::falsejumpeffect);
    t.op("KickCollider", &PlayerShootingControls::KickCollider);
    t.op("PlayNewCrouchAudio", &PlayerShootingControls::PlayNewCrouchAudio);
    t.op("PlayPunchAudio", &PlayerShootingControls::PlayPunchAudio);
}

namespace {

// The helpers here accept empty references, so a robot set up with only some of its buttons,
// sounds or effects simply skips the absent ones. The button is looked for on the same object as
// the image.
ms::Button* buttonOf(ms::Image* img) { return img ? img->getComponent<ms::Button>() : nullptr; }

void setInteractable(ms::Image* img, bool on) {
    if (ms::Button* b = buttonOf(img)) b->interactable = on;
}

void play(const ms::Ref<ms::AudioSource>& s) {
    if (s) s->play();
}

void setShown(const ms::Ref<ms::GameObject>& go, bool on) {
    if (go) go->setActive(on);
}

}  // namespace

// ---- buttons

void PlayerShootingControls::FireBullet(bool) {
    // Only the first two muzzles fire. A shorter list or an empty entry gives fewer bullets, not
    // an error.
    for (size_t i = 0; i < 2 && i < bullets_spawnPoints.size(); ++i)
        if (ms::Transform* p = bullets_spawnPoints[i].get()) combat::spawn(player_Bullet, p->position(), p->rotation());
    // The guns kick back (the model's pose follows the animator's "Recoil" state).
    if (ms::Animator* a = robotAnimator(); a && a->hasParameter("Fire")) a->setTrigger("Fire");
}

// FireBullet sends its whole volley in one call, so nothing is left running to stop.
void PlayerShootingControls::FireBulletStop(bool) {}

// Starts the lock-out, the pose and the cool-down together. The layer's return is not booked here:
// StompDamage does that, one second after the blow lands.
void PlayerShootingControls::StompAnim() {
    startRoutine(EnableRayCastTarget(stompIMG));
    MuteAudio();
    // From the next physics step on, fixedUpdate calls FillTimer until the overlay is full.
    stomp = true;
    if (stompButton)
        if (ms::Transform* overlay = stompButton->transform()->child(0)) overlay->gameObject()->setActive(true);
    powerLayer(1);
    if (ms::Animator* a = robotAnimator()) a->setTrigger("Stomp");
    // This timer only restores the sound; it is separate from the 2.5 second lock-out and from the
    // cool-down fill.
    invoke(&PlayerShootingControls::UnMute, 4.0f);
}

void PlayerShootingControls::KickAnim() {
    startRoutine(EnableRayCastTarget(kickIMG));
    MuteAudio();
    powerLayer(1);
    if (ms::Animator* a = robotAnimator()) a->setTrigger("Hurricane");
    // Books StopKick three seconds ahead, which both lowers the layer and restores the sound.
    KickEffect();
}

// The laser locks out with the image held in FireballIMG, and the fireball with LaserIMG.
void PlayerShootingControls::LaserAnim() {
    startRoutine(EnableRayCastTarget(FireballIMG));
    MuteAudio();
    powerLayer(1);
    if (ms::Animator* a = robotAnimator()) a->setTrigger("Laser");
    invoke(&PlayerShootingControls::SetLayerWeight, 2.0f);
    invoke(&PlayerShootingControls::LaserAudio, 0.5f);
}

void PlayerShootingControls::FireballAnim() {
    startRoutine(EnableRayCastTarget(LaserIMG));
    MuteAudio();
    powerLayer(1);
    if (ms::Animator* a = robotAnimator()) a->setTrigger("fireball");
    // The two timers are independent and both count from the button press: the sound starts at 1.5
    // seconds and the layer drops at 3.
    invoke(&PlayerShootingControls::SetLayerWeight, 3.0f);
    invoke(&PlayerShootingControls::FireballAudio, 1.5f);
}

// Uses the power layer for its pose but neither locks the buttons nor mutes the audio, unlike the
// four powers.
void PlayerShootingControls::JumpForwardEffect() {
    powerLayer(1);
    if (ms::Animator* a = robotAnimator()) a->setTrigger("jumpforward");
    invoke(&PlayerShootingControls::SetLayerWeight, 2.0f);
}

// ---- the level's questions

void PlayerShootingControls::answerTheLevel() {
    // The answers are shared by the whole level. The lambdas capture nothing and look the
    // component up on the form they are given, so they do not depend on one robot staying alive. A
    // form without this component gets false from both.
    combat::Answers& a = combat::answers();
    a.diesWithAnimation = [](ms::GameObject& form) { return form.getComponent<PlayerShootingControls>() != nullptr; };
    a.showHealthGain = [](ms::GameObject& form) {
        auto* controls = form.getComponent<PlayerShootingControls>();
        if (controls) controls->healthgainanimation();
        return controls != nullptr;
    };
}

// ---- poses

void PlayerShootingControls::healthgainanimation() {
    powerLayer(1);
    if (ms::Animator* a = robotAnimator()) a->setBool("health", true);
    invoke(&PlayerShootingControls::SetLayerWeight, 2.5f);
}

void PlayerShootingControls::Victoryanimation() {
    powerLayer(1);
    // "victory" is a bool here and a trigger in the win sequence; the controller decides which.
    if (ms::Animator* a = robotAnimator()) {
        const ms::AnimatorController* c = a->controller.get();
        // A negative index covers both an absent controller and an absent parameter. It must be
        // tested before the array is indexed, and either case falls through to setBool.
        int i = c ? c->findParameter("victory") : -1;
        if (i >= 0 && c->parameters[static_cast<size_t>(i)].type == ms::ParamType::Trigger) a->setTrigger("victory");
        else a->setBool("victory", true);
    }
    invoke(&PlayerShootingControls::SetLayerWeight, 2.5f);
}

// ---- the stomp

void PlayerShootingControls::StompDamage() {
    if (ms::Transform* foot = transform()->child(3)) {
        ms::Vec3 at = foot->position();
        // Takes x and z from the foot but keeps a fixed height, so the effect lies at one level
        // whatever the pose has done to the foot.
        combat::spawn(stomp_effect, ms::Vec3(at.x, -4.84f, at.z), ms::quatFromEuler(ms::Vec3(90, 0, 0)), 1.5f);
    }
    invoke(&PlayerShootingControls::StopStomp, 1.0f);
    std::vector<ms::Collider*> inRange = ms::physics::overlapSphere(transform()->position(), 15.0f);
    combat::shakeCamera(0.5f, 0.3f);
    // One hit per collider: an enemy with two colliders in range is hit twice.
    std::vector<ms::Ref<ms::Collider>> hits(inRange.begin(), inRange.end());
    // A blow can remove objects that own later colliders in the list. The references are checked
    // again on each turn, where the raw pointers from the query could be left dangling.
    for (auto& ref : hits) {
        ms::Collider* c = ref.get();
        if (!c) continue;
        ms::GameObject* go = c->gameObject();
        if (go->compareTag("Enemy")) combat::hurt(*go, combat::Health::Robot, 250);
        if (go->compareTag("VehicleAi")) combat::hurt(*go, combat::Health::AiVehicle, 250);
    }
    invoke(&PlayerShootingControls::SetLayerWeight, 1.0f);
}

// Delays the sound by 0.7 seconds from the moment this is called.
void PlayerShootingControls::PlayNewStompAudio() { invoke(&PlayerShootingControls::playstomp, 0.7f); }
void PlayerShootingControls::playstomp() { play(stompNewAudio); }

// Finds the image on the stomp button's first child, the same child StompAnim shows. The result is
// null if the button, the child or its image is absent, and FillTimer then does nothing.
ms::Image* PlayerShootingControls::stompOverlay() const {
    if (!stompButton) return nullptr;
    ms::Transform* overlay = stompButton->transform()->child(0);
    return overlay ? overlay->gameObject()->getComponent<ms::Image>() : nullptr;
}

void PlayerShootingControls::FillTimer() {
    ms::Image* overlay = stompOverlay();
    if (!overlay) return;
    // The two factors make one third per second, so an empty overlay takes about 3 seconds: with a
    // 0.02 second step, each call adds about 0.0067 and about 150 calls fill it. Calling this from
    // anywhere besides fixedUpdate would shorten the cool-down.
    overlay->setFillAmount(overlay->fillAmount() + ms::engine().fixedDeltaTime() * 0.6666667f * 0.5f);
    // The exact comparison counts on the setter capping the fill at 1, as a running sum would
    // seldom land on it.
    if (overlay->fillAmount() == 1.0f) {
        stomp = false;
        // An overlay was found, so stompButton is known to be set here.
        if (auto* b = stompButton->getComponent<ms::Button>()) b->interactable = true;
        overlay->gameObject()->setActive(false);
        // Emptied now because StompAnim only shows the overlay and does not reset it; the next
        // cool-down has to start from zero.
        overlay->setFillAmount(0);
    }
}

void PlayerShootingControls::StopStomp() { powerLayer(0); }

// ---- the kick

void PlayerShootingControls::PlayKickAudio() { play(KickNewAudio); }

// Reads the position when called, so the effect appears where the kick point is at that moment of
// the pose.
void PlayerShootingControls::InstantiatekickBall() {
    if (kickposition)
        combat::spawn(kickEffect, kickposition->transform()->position(), kickposition->transform()->rotation());
}

void PlayerShootingControls::KickEffect() { invoke(&PlayerShootingControls::StopKick, 3.0f); }

void PlayerShootingControls::StopKick() {
    powerLayer(0);
    UnMute();
}

// ---- laser and fireball

void PlayerShootingControls::ActivateLaserBeam() { setShown(_lasebeam, true); }
void PlayerShootingControls::DeactivateLaserBeam() { setShown(_lasebeam, false); }
void PlayerShootingControls::LaserAudio() { play(LaserClip); }
void PlayerShootingControls::ActivateEnergyBallCharge() { setShown(fireballeffect, true); }
void PlayerShootingControls::DeactivateEnergyBallCharge() { setShown(fireballeffect, false); }

void PlayerShootingControls::InstantiateEnergyBall() {
    if (firebal_spawnPoints)
        combat::spawn(fireballbullet, firebal_spawnPoints->position(), firebal_spawnPoints->rotation());
}

void PlayerShootingControls::FireballAudio() { play(fireballClip); }

// ---- small steps

void PlayerShootingControls::falsepunchanim() {
    // This class only ever clears the "Punch" flag.
    if (ms::Animator* a = robotAnimator()) a->setBool("Punch", false);
}

// Silences myAudio alone. The stomp, kick, laser and fireball sounds play through their own source
// references.
void PlayerShootingControls::MuteAudio() {
    if (myAudio) myAudio->mute = true;
}

void PlayerShootingControls::UnMute() {
    if (myAudio) myAudio->mute = false;
}

// Takes no argument so that it can be scheduled by invoke; despite its name it can only set the
// weight to 0.
void PlayerShootingControls::SetLayerWeight() { powerLayer(0); }

void PlayerShootingControls::powerLayer(float weight) {
    // Every change of the power layer's weight passes through here: 1 brings the power pose in, 0
    // takes it out.
    if (ms::Animator* a = robotAnimator()) a->setLayerWeight(kPowerLayer, weight);
}

// Despite the name, no colour changes. The lock-out uses this to block both transformation buttons
// while it waits, and T_IMG_White to release them.
void PlayerShootingControls::T_IMG_Red() {
    setInteractable(transformationIMG.get(), false);
    setInteractable(transformationcar.get(), false);
}

void PlayerShootingControls::T_IMG_White() {
    setInteractable(transformationIMG.get(), true);
    setInteractable(transformationcar.get(), true);
}

void PlayerShootingControls::setPowerButtons(bool on) {
    setInteractable(kickIMG.get(), on);
    setInteractable(stompIMG.get(), on);
    setInteractable(LaserIMG.get(), on);
    setInteractable(FireballIMG.get(), on);
}

// ---- lock-out

ms::Routine PlayerShootingControls::EnableRayCastTarget(ms::Ref<ms::Image> img) {
    // The image is held by value, so the routine keeps its own reference across the wait.
    if (!img) co_return;
    // The name is copied before the wait because the image may be gone afterwards. It is the
    // object's own name that picks the branch and the delay, not the field the image came from.
    const std::string name = img->gameObject()->name();
    const bool known = name == "Stomp" || name == "Kick" || name == "Laser" || name == "Fireball";
    if (known) {
        img->raycastTarget = false;
        setInteractable(img.get(), false);
        img->color = ms::Color{};
        T_IMG_Red();
        // Locks all four powers, including the one just pressed, so that a second power cannot be
        // started from the buttons during the wait.
        setPowerButtons(false);
    }
    // "Kick" and "Fireball" wait 1.5 seconds; "Stomp" and "Laser" wait 2.5. An unknown name waits
    // as well, but has locked nothing and so ends with nothing to release.
    co_await ms::seconds(name == "Kick" || name == "Fireball" ? 1.5f : 2.5f);
    if (!known || !img) co_return;

    img->raycastTarget = true;
    img->color = ms::Color{};
    if (name == "Kick" || name == "Laser") setInteractable(img.get(), true);
    T_IMG_White();
    // After a stomp the other three powers return at 2.5 seconds, while FillTimer releases the
    // stomp at about 3. Using setPowerButtons here would free it too early.
    if (name == "Stomp") {
        // The stomp button itself waits for its cool-down fill.
        setInteractable(kickIMG.get(), true);
        setInteractable(LaserIMG.get(), true);
        setInteractable(FireballIMG.get(), true);
    } else {
        setPowerButtons(true);
    }
}

// ---- each physics step

ms::Animator* PlayerShootingControls::robotAnimator() {
    // A robot set up without its animator reference uses the one on its own model.
    if (!anim) anim = gameObject()->getComponentInChildren<ms::Animator>(true);
    // The animator found is kept in anim, so the search runs again only while anim is empty. The
    // result can still be null, and callers must test it.
    return anim.get();
}

void PlayerShootingControls::fixedUpdate() {
    if (stomp) FillTimer();
    float health = 0;
    // The return value is tested first: health starts at 0, so a failed query would otherwise look
    // like a death.
    if (combat::playerHealth(health) && health <= 0) {
        combat::spawn(deadPlayer, transform()->position(), transform()->rotation());
        // Switching the robot off also ends its physics steps, which keeps the next step from
        // spawning another wreck.
        gameObject()->setActive(false);
    }
}
