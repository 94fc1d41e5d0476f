/*
 * Drives a car in two modes chosen by its trigger volume. While the player is outside, update
 * sends the navigation agent after TargetPlayer; entering disables the agent, and leaving enables
 * it again. In between, stay callbacks turn the car and launch missiles, with CanFire passing
 * between onTriggerStay and NextFireReady to pace them.
 */
#include "game/enemies/EnemyCarAI.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

ms::Ref<EnemyCarAI> EnemyCarAI::instance;

MS_REFLECT(EnemyCarAI, ms::Behaviour) {
    t.field("Navigator", &EnemyCarAI::Navigator);
    t.field("TargetPlayer", &EnemyCarAI::TargetPlayer);
    t.field("EnemyMissileLocation", &EnemyCarAI::EnemyMissileLocation);
    t.field("EnemyMissile", &EnemyCarAI::EnemyMissile);
    t.field("EnemyMissileFireRate", &EnemyCarAI::EnemyMissileFireRate);
    t.field("GunAnimator", &EnemyCarAI::GunAnimator);
    t.field("FrontWheelAnimator", &EnemyCarAI::FrontWheelAnimator);
    t.field("FlyingCar", &EnemyCarAI::FlyingCar);
    t.field("CanFire", &EnemyCarAI::CanFire);
    t.op("SetTarget", &EnemyCarAI::SetTarget);
    t.op("NextFireReady", &EnemyCarAI::NextFireReady);
}

void EnemyCarAI::awake() {
    if (!instance) instance = this;
}

// The setup runs on the first enabling only, so a re-enabled car keeps its target until SetTarget
// is called again.
void EnemyCarAI::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    Navigator = getComponent<ms::NavAgent>();
    SetTarget();
}

// The callback reads instance when it runs, not when it is registered, so it may be set before any
// car has awakened; with no car it does nothing.
void EnemyCarAI::answerTheLevel() {
    combat::answers().playerChanged = [] {
        if (auto car = instance) car->SetTarget();
    };
}

// With no active form the old target is kept rather than cleared.
void EnemyCarAI::SetTarget() {
    if (ms::GameObject* player = combat::activePlayer()) TargetPlayer = player->transform();
}

void EnemyCarAI::NextFireReady() { CanFire = true; }

void EnemyCarAI::update() {
    if (!Navigator || !Navigator->isOnNavMesh() || !TargetPlayer) return;
    // A car still holding a form the player has left goes on to the last point it was given.
    if (TargetPlayer->gameObject()->activeInHierarchy()) Navigator->setDestination(TargetPlayer->position());
}

void EnemyCarAI::onTriggerEnter(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (Navigator) Navigator->setEnabled(false);
    if (!FlyingCar && FrontWheelAnimator) FrontWheelAnimator->setEnabled(false);
}

void EnemyCarAI::onTriggerStay(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (TargetPlayer) {
        ms::Vec3 at = TargetPlayer->position();
        // A point within 0.001 of the car gives no usable direction to look in, so the car then
        // keeps its facing.
        if (glm::distance(at, transform()->position()) > 1e-3f) transform()->lookAt(at);
    }
    if (!CanFire) return;
    if (GunAnimator) GunAnimator->setTrigger("FireGun");
    if (EnemyMissileLocation)
        combat::spawn(EnemyMissile, EnemyMissileLocation->position(), EnemyMissileLocation->rotation());
    // With EnemyMissileFireRate at 2, a launch closes CanFire for 2 seconds; the first stay
    // callback after that fires again.
    CanFire = false;
    invoke(&EnemyCarAI::NextFireReady, EnemyMissileFireRate);
}

void EnemyCarAI::onTriggerExit(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (Navigator) Navigator->setEnabled(true);
    if (!FlyingCar && FrontWheelAnimator) FrontWheelAnimator->setEnabled(true);
}
