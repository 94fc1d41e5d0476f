/*
 * Counts frame time down; overshoot is dropped, so -0.02 becomes 5, not 4.98.
 */
#include "game/level/timehandler.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void timehandler::update() {
    timeLeft -= ms::deltaTime();
    if (timeLeft < 0) timeLeft = 5;
}

MS_REFLECT(timehandler, ms::Behaviour) { t.field("timeLeft", &timehandler::timeLeft); }
