/*
 * Hands the delayed removal to the engine once, so enabling the object again does not queue
 * another.
 */
#include "game/world/DestroyTimer.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(DestroyTimer, ms::Behaviour) { t.field("timer", &DestroyTimer::timer); }

void DestroyTimer::onEnable() {
    if (scheduled_) return;
    scheduled_ = true;
    ms::destroy(gameObject(), timer);
}
