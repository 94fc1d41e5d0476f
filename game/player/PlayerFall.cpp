/*
 * Sets the time scale to zero once the object's height is below kFloor.
 */
#include "game/player/PlayerFall.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(PlayerFall, ms::Behaviour) {}

void PlayerFall::update() {
    if (transform()->position().y < kFloor) ms::engine().setTimeScale(0);
}
