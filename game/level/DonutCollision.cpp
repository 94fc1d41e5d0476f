/*
 * Adds up the time the player spends inside the trigger and, past one second, reports once to the
 * stage's statistics and removes itself.
 */
#include "game/level/DonutCollision.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"
#include "game/level/LevelStatistics.h"

void DonutCollision::onTriggerStay(ms::Collider* other) {
    if (counted_ || !other || !other->compareTag("Player")) return;
    // Stay events come with the physics steps, hence the fixed step: at 0.02 seconds it takes
    // about fifty calls.
    timer += ms::engine().fixedDeltaTime();
    if (timer > 1.0f) {
        counted_ = true;
        NextIterator();
        ms::destroy(gameObject());
    }
}

void DonutCollision::NextIterator() {
    if (auto gm = GameManager::instance)
        if (auto stats = gm->LevelMg) stats->UpdateKillCount();
}

MS_REFLECT(DonutCollision, ms::Behaviour) {
    t.field("timer", &DonutCollision::timer);
    t.op("NextIterator", &DonutCollision::NextIterator);
}
