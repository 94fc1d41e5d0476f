/*
 * Spins the pickup on each update and, at the first contact with a collider tagged "Player",
 * spawns the optional particle effect, credits the health and removes the object.
 */
#include "game/world/PowerUpRotation.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"

// Scaling by the frame time keeps the speed in degrees per second: 99 turns about 1.65 degrees in
// a sixtieth of a second.
void PowerUpRotation::update() { transform()->rotate(ms::kForward, rotationSpeed * ms::deltaTime(), ms::Space::Self); }

void PowerUpRotation::SetRotationSpeed(float speed) { rotationSpeed = speed; }

void PowerUpRotation::onTriggerEnter(ms::Collider* other) {
    if (pickup || !other || !other->compareTag("Player")) return;
    pickup = true;
    auto* t = transform();
    if (pickupparticle) ms::engine().instantiate(*pickupparticle, t->position(), t->rotation());
    // Without a GameManager the pickup is still used up, but gives no health and no sound.
    if (auto gm = GameManager::instance) {
        gm->AddHealth();
        gm->healthpickupsound();
    }
    ms::destroy(gameObject());
}

MS_REFLECT(PowerUpRotation, ms::Behaviour) {
    t.field("rotationSpeed", &PowerUpRotation::rotationSpeed);
    t.field("pickupparticle", &PowerUpRotation::pickupparticle);
    t.field("pickup", &PowerUpRotation::pickup);
    t.op("SetRotationSpeed", &PowerUpRotation::SetRotationSpeed);
}
