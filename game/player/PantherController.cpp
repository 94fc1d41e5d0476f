/*
 * Moves the panther from the virtual stick each update, while attack methods start animations and
 * set three flags that change that movement. `isPunching` stops update altogether, `isJumping`
 * adds a forward glide and `runattack` replaces steering with a dash; scheduled calls clear each
 * flag again. The On and Off methods form pairs that switch a strike's collider and effects, and
 * the four footstep methods share one sound helper.
 */
#include "game/player/PantherController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/level/Combat.h"
#include "game/level/Show.h"

void PantherController::onEnable() {
    // The strike colliders are hidden on the first enable only; a later enable leaves them as they
    // stand.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    level::hide(punchcollider);
    level::hide(AttackpawCollider);
    level::hide(Jumpattackcollider);
    if (runslider) runslider->setFillAmount(1);
}

void PantherController::update() {
    // A punch suspends everything below, gravity and turning included, until StopEffect clears the
    // flag.
    if (isPunching) return;
    const float dt = ms::deltaTime();
    const float h = ms::VirtualInput::getAxis("Horizontal");
    const float v = ms::VirtualInput::getAxis("Vertical");
    ms::Transform* t = transform();
    // Moves the transform directly, on top of the controller's own move further down.
    if (isJumping) t->setPosition(t->position() + t->forward() * (10.0f * dt));
    if (runattack) {
        // The dash ignores the stick: at 120 per second for the 0.2 s that DogAttack allows, it
        // covers about 24 units.
        moveDirection = ms::Vec3(0, 0, 120);
        if (anim) anim->setFloat("Walk", 3);
    } else {
        t->rotate(ms::Vec3(0, 1, 0), h * 40.0f * dt, ms::Space::World);
        // A hard turn swaps `speed` for a fixed factor. With v at 1 and speed at 10, a right turn
        // gives 1, a left turn 3 and anything else 10.
        float forward = h > 0.4f && v > 0.6f ? v : h < -0.4f && v > 0.6f ? v * 3 : v * speed;
        moveDirection = ms::Vec3(0, 0, forward);
    }
    moveDirection = t->rotation() * moveDirection;
    moveDirection.y -= gravity * dt;
    if (controller) controller->move(moveDirection * dt);
    // Chosen after the move, so it counts from the next frame. `speed` is overwritten in every
    // update that gets this far, so a value set from elsewhere lasts for one move at most.
    if (v > 0) {
        speed = 10;
    } else {
        level::hide(panthershield);
        speed = 2;
    }
    if (!runattack && anim) {
        anim->setFloat("Walk", v);
        anim->setFloat("Turn", h);
    }
    // Pulls an airborne panther down by a full 5 units per update, not scaled by the frame time.
    // The jump is left out so that it is not cut short.
    if (controller && !controller->isGrounded() && !isJumping) controller->move(ms::Vec3(0, -5, 0));
    // Comes last so that it replaces the "Walk" value set above, the dash's 3 included.
    if (ms::Input::getKey("L") && anim) anim->setFloat("Walk", 2);
}

void PantherController::FireBullet(bool) {
    // Uses at most the first two spawn points; a shorter list or an unset entry just gives fewer
    // bullets.
    for (size_t i = 0; i < 2 && i < bullets_spawnPoints.size(); ++i)
        if (ms::Transform* p = bullets_spawnPoints[i].get()) combat::spawn(player_Bullet, p->position(), p->rotation());
}

// Nothing here ends the freeze: RightPaw or LeftPaw must be called afterwards, and StopEffect
// follows 0.5 s later.
void PantherController::RightPunch() {
    isPunching = true;
    if (anim) anim->setTrigger("Right");
}

void PantherController::LeftPunch() {
    isPunching = true;
    if (anim) anim->setTrigger("Left");
}

void PantherController::Attackpaw() {
    if (anim) anim->setTrigger("Attackpaw");
}

void PantherController::Attack() {
    // The trigger is spelt with two k's and has to match the animator's own name for it.
    if (anim) anim->setTrigger("Attackk");
}

// Unlike the punches, a jump leaves steering on; AttackForward adds the glide, about 10 units over
// its one second.
void PantherController::Jump() {
    if (anim) anim->setTrigger("Jump");
    AttackForward();
}

void PantherController::DogAttack() {
    runattack = true;
    invoke(&PantherController::ReverseDogAttack, 0.2f);
}

void PantherController::ReverseDogAttack() { runattack = false; }

void PantherController::RightPaw() { invoke(&PantherController::StopEffect, 0.5f); }

void PantherController::LeftPaw() {
    ms::debugLog("Left Paw");
    invoke(&PantherController::StopEffect, 0.5f);
}

void PantherController::StopEffect() { isPunching = false; }

void PantherController::AttackForward() {
    if (myAudio) {
        // The footsteps leave this same source at pitch 2, so it is set back before the jump
        // sound.
        myAudio->setPitch(1);
        if (jumpAud) myAudio->playOneShot(jumpAud);
    }
    isJumping = true;
    invoke(&PantherController::StopMoving, 1.0f);
}

void PantherController::StopMoving() { isJumping = false; }

// The callers pass 0 to 3, one for each paw. A short list or an empty slot plays nothing, though
// the pitch has already been changed.
void PantherController::footstep(int i) {
    if (!myAudio) return;
    myAudio->setPitch(2);
    if (i < static_cast<int>(footAudio.size()) && footAudio[static_cast<size_t>(i)])
        myAudio->playOneShot(footAudio[static_cast<size_t>(i)]);
}

void PantherController::FR() { footstep(0); }
void PantherController::FL() { footstep(1); }
void PantherController::BR() { footstep(2); }
void PantherController::BL() { footstep(3); }

// The strike sounds play on the panther's own source, which may differ from `myAudio`.
void PantherController::playOwn(const std::shared_ptr<ms::AudioClip>& clip) {
    if (!clip) return;
    if (auto* own = getComponent<ms::AudioSource>()) own->playOneShot(clip);
}

// Opens the strike that OffAttackpaw closes. The volume of `myAudio` drops to 0.3 before the
// sounds start, and OffAttackpaw does not raise it again.
void PantherController::OnAttackpaw() {
    level::show(AttackpawCollider);
    if (myAudio) myAudio->setVolume(0.3f);
    playOwn(punch);
    playOwn(punchblade);
    level::setShown(attackpawEffect, true);
}

void PantherController::OffAttackpaw() {
    level::hide(AttackpawCollider);
    level::setShown(attackpawEffect, false);
}

void PantherController::OnBoxCollider() {
    level::show(punchcollider);
    if (myAudio) myAudio->setVolume(0.3f);
    playOwn(footattack);
    level::setShown(frontlegtrialeffect, true);
}

// Swaps the effect shown during the strike for a second one, which `frontleg` hides after half a
// second.
void PantherController::OffBoxCollider() {
    level::hide(punchcollider);
    level::setShown(frontlegtrialeffect, false);
    level::show(frontlegEffect);
    invoke(&PantherController::frontleg, 0.5f);
}

void PantherController::frontleg() { level::hide(frontlegEffect); }

// Locks the jump button for as long as the collider is out; OffJumpCollider must follow, since it
// is what unlocks the button.
void PantherController::OnJumpCollider() {
    if (jumpSprite) jumpSprite->interactable = false;
    level::show(Jumpattackcollider);
    if (myAudio) myAudio->setVolume(0.3f);
    level::setShown(jumpEffect, true);
}

void PantherController::OffJumpCollider() {
    level::hide(Jumpattackcollider);
    if (jumpSprite) jumpSprite->interactable = true;
    level::setShown(jumpEffect, false);
}

using P = PantherController;
// The flags `isPunching`, `isJumping` and `runattack` are not registered here, but the methods
// that set and clear them are.
MS_REFLECT(PantherController, ms::Behaviour) {
    t.field("controller", &P::controller);
    t.field("anim", &P::anim);
    t.field("speed", &P::speed);
    t.field("gravity", &P::gravity);
    t.field("player_Bullet", &P::player_Bullet);
    t.field("bullets_spawnPoints", &P::bullets_spawnPoints);
    t.field("myAudio", &P::myAudio);
    t.field("jumpAud", &P::jumpAud);
    t.field("footAudio", &P::footAudio);
    t.field("punch", &P::punch);
    t.field("punchblade", &P::punchblade);
    t.field("footattack", &P::footattack);
    t.field("jumpSprite", &P::jumpSprite);
    t.field("punchcollider", &P::punchcollider);
    t.field("AttackpawCollider", &P::AttackpawCollider);
    t.field("Jumpattackcollider", &P::Jumpattackcollider);
    t.field("attackpawEffect", &P::attackpawEffect);
    t.field("jumpEffect", &P::jumpEffect);
    t.field("frontlegtrialeffect", &P::frontlegtrialeffect);
    t.field("frontlegEffect", &P::frontlegEffect);
    t.field("panthershield", &P::panthershield);
    t.field("runslider", &P::runslider);
    t.op("FireBullet", &P::FireBullet);
    t.op("RightPunch", &P::RightPunch);
    t.op("LeftPunch", &P::LeftPunch);
    t.op("Attackpaw", &P::Attackpaw);
    t.op("Attack", &P::Attack);
    t.op("Jump", &P::Jump);
    t.op("DogAttack", &P::DogAttack);
    t.op("CheetaBoost", &P::CheetaBoost);
    t.op("RightPaw", &P::RightPaw);
    t.op("LeftPaw", &P::LeftPaw);
    t.op("StopEffect", &P::StopEffect);
    t.op("AttackForward", &P::AttackForward);
    t.op("StopMoving", &P::StopMoving);
    t.op("ReverseDogAttack", &P::ReverseDogAttack);
    t.op("FR", &P::FR);
    t.op("FL", &P::FL);
    t.op("BR", &P::BR);
    t.op("BL", &P::BL);
    t.op("OnAttackpaw", &P::OnAttackpaw);
    t.op("OffAttackpaw", &P::OffAttackpaw);
    t.op("OnBoxCollider", &P::OnBoxCollider);
    t.op("OffBoxCollider", &P::OffBoxCollider);
    t.op("frontleg", &P::frontleg);
    t.op("OnJumpCollider", &P::OnJumpCollider);
    t.op("OffJumpCollider", &P::OffJumpCollider);
}
