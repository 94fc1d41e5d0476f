/*
 * Launches itself once when enabled, then ends at its first contact or when Lifetime runs out.
 * Both contact handlers pass the object to hitRobotsCarsTanks and then call explodeAndRemove,
 * whatever was touched.
 */
#include "game/player/MissileMover.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(MissileMover, ms::Behaviour) {
    t.field("Lifetime", &MissileMover::Lifetime);
    t.field("Speed", &MissileMover::Speed);
    t.field("damage", &MissileMover::damage);
    t.field("collisionEffect", &MissileMover::collisionEffect);
}

void MissileMover::onEnable() {
    // Enabling the missile again must not add a second impulse or set a second removal.
    if (launched_) return;
    launched_ = true;
    if (auto* rb = getComponent<ms::RigidBody>()) rb->addForce(transform()->forward() * Speed, ms::ForceMode::Impulse);
    ms::destroy(gameObject(), static_cast<float>(Lifetime));
}

// `pushTank` is true for solid collisions only, so a trigger contact hurts a tank without shoving
// it. The push comes before the damage.
bool MissileMover::hitRobotsCarsTanks(ms::GameObject& other, bool pushTank) {
    using combat::Health;
    if (other.compareTag("Enemy")) {
        combat::hurt(other, Health::Robot, 1000);
    } else if (other.compareTag("RobotEnemy")) {
        combat::hurt(other, Health::Robot, 1000, true);
    } else if (other.compareTag("Car")) {
        combat::hurt(other, Health::Car, damage);
    } else if (other.compareTag("EnemyTank")) {
        if (pushTank)
            if (auto* rb = other.getComponent<ms::RigidBody>())
                rb->addForce(transform()->forward() * 15.0f, ms::ForceMode::Impulse);
        combat::hurt(other, Health::Tank, damage);
    } else {
        return false;
    }
    return true;
}

void MissileMover::explodeAndRemove() {
    // The effect takes its place and rotation from the missile, so it is spawned before the
    // missile is destroyed.
    combat::spawn(collisionEffect, transform()->position(), transform()->rotation(), 1.0f);
    ms::destroy(gameObject());
}

void MissileMover::onCollisionEnter(const ms::Collision& c) {
    if (ms::GameObject* other = c.gameObject) {
        // Civilians and the player are tried only when no shared tag matched; trigger contacts do
        // not hurt them at all.
        if (!hitRobotsCarsTanks(*other, true)) {
            if (other->compareTag("Civilian")) {
                combat::hurt(*other, combat::Health::Civilian, damage);
            } else if (other->compareTag("Player")) {
                combat::hurtPlayer(damage);
            }
        }
    }
    explodeAndRemove();
}

void MissileMover::onTriggerEnter(ms::Collider* other) {
    if (other) hitRobotsCarsTanks(*other->gameObject(), false);
    explodeAndRemove();
}
