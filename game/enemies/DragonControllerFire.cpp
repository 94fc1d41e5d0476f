#include "game/enemies/DragonControllerFire.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(DragonControllerFire, ms::Behaviour) {}

void DragonControllerFire::touch(ms::GameObject* other) {
    // Only the default layer is hurt by fire. The ground and walls share that layer, and fire
    // licking the ground must not burn a player standing elsewhere: it is the player it touches.
    if (!other || other->layer() != 0) return;
    if (!other->compareTag("Player") && !other->compareTag("head") && !other->compareTag("foot")) return;
    combat::hurtPlayer(5);
}

void DragonControllerFire::onCollisionEnter(const ms::Collision& c) { touch(c.gameObject); }

void DragonControllerFire::onParticleCollision(ms::GameObject* other) { touch(other); }
