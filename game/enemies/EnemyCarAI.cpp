#include "game/enemies/EnemyCarAI.h"

#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"

ms::Ref<EnemyCarAI> EnemyCarAI::instance;

void EnemyCarAI::awake() { instance = this; }

void EnemyCarAI::SetTarget() {
    auto gm = GameManager::instance;
    if (gm && gm->activePlayer) target = gm->activePlayer->transform();
}

MS_REFLECT(EnemyCarAI, ms::Behaviour) {
    t.field("target", &EnemyCarAI::target);
    t.op("SetTarget", &EnemyCarAI::SetTarget);
}
