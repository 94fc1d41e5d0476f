#include "game/level/LossReason.h"

#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"
#include "game/level/Show.h"

void LossReason::onEnable() {
    // A death that the clock overtakes during its delay still ends as a death.
    const bool dead = GameManager::instance && GameManager::instance->gameOver;
    level::setShown(destroyed, dead);
    level::setShown(timeOver, !dead);
}

MS_REFLECT(LossReason, ms::Behaviour) {
    t.field("destroyed", &LossReason::destroyed);
    t.field("timeOver", &LossReason::timeOver);
}
