/*
 * Launches the bullet once, books its removal after Lifetime, and removes it early at the first
 * contact. A solid contact tries robot health before turret health, while a particle contact goes
 * to zombie health; both need the Enemy tag to do damage.
 */
#include "game/player/PlayerBulletMover.h"

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(PlayerBulletMover, ms::Behaviour) {
    t.field("Lifetime", &PlayerBulletMover::Lifetime);
    t.field("Speed", &PlayerBulletMover::Speed);
    t.field("damage", &PlayerBulletMover::damage);
}

void PlayerBulletMover::onEnable() {
    // Enabling the object again must not add a second impulse or book another removal.
    if (launched_) return;
    launched_ = true;
    if (auto* rb = getComponent<ms::RigidBody>()) rb->addForce(transform()->forward() * Speed, ms::ForceMode::Impulse);
    ms::destroy(gameObject(), Lifetime);
}

void PlayerBulletMover::onCollisionEnter(const ms::Collision& c) {
    if (ms::GameObject* other = c.gameObject; other && other->compareTag("Enemy")) {
        if (!combat::hurt(*other, combat::Health::Robot, damage)) combat::hurt(*other, combat::Health::Turret, damage);
    }
    ms::destroy(gameObject());
}

void PlayerBulletMover::onParticleCollision(ms::GameObject* other) {
    if (other && other->compareTag("Enemy")) combat::hurt(*other, combat::Health::Zombie, damage);
    ms::destroy(gameObject());
}
