#include "game/enemies/EnemyCarAI.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CombatLinks.h"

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

void EnemyCarAI::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    Navigator = getComponent<ms::NavAgent>();
    SetTarget();
}

void EnemyCarAI::SetTarget() {
    if (ms::GameObject* player = combat::activePlayer()) TargetPlayer = player->transform();
}

void EnemyCarAI::NextFireReady() { CanFire = true; }
