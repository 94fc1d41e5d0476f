/*
 * Launches three kinds of missile and settles what they strike. Each gets its impulse and its
 * removal timer on first enabling, guarded by launched_, so switching it off and on does not push
 * it twice. Contact callbacks then deal the damage, and once or spent_ keeps a missile from
 * hurting the player again while its removal is pending.
 */
#include "game/enemies/EnemyMissiles.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(EnemyMissileObject, ms::Behaviour) {
    t.field("Lifetime", &EnemyMissileObject::Lifetime);
    t.field("Speed", &EnemyMissileObject::Speed);
    t.field("HitParticles", &EnemyMissileObject::HitParticles);
    t.field("once", &EnemyMissileObject::once);
}

MS_REFLECT(EnemyMissileObject_1, ms::Behaviour) {
    t.field("Lifetime", &EnemyMissileObject_1::Lifetime);
    t.field("Speed", &EnemyMissileObject_1::Speed);
    t.field("blast", &EnemyMissileObject_1::blast);
    t.op("delaydestroy", &EnemyMissileObject_1::delaydestroy);
}

MS_REFLECT(EnemyMissileMover, ms::Behaviour) {
    t.field("Lifetime", &EnemyMissileMover::Lifetime);
    t.field("Speed", &EnemyMissileMover::Speed);
    t.field("damage", &EnemyMissileMover::damage);
    t.field("collisionEffect", &EnemyMissileMover::collisionEffect);
}

namespace {

// With Speed 33, a body of mass 3 gains 11 units a second. A missile without a RigidBody gets no
// push.
void launch(ms::Behaviour& missile, float speed) {
    if (auto* rb = missile.getComponent<ms::RigidBody>())
        rb->addForce(missile.transform()->forward() * speed, ms::ForceMode::Impulse);
}

// Null covers both a missing collider and one not tagged Player, so callers need a single test.
ms::GameObject* taggedPlayer(ms::Collider* other) {
    return other && other->gameObject()->compareTag("Player") ? other->gameObject() : nullptr;
}

}  // namespace

// ---- EnemyMissileObject

void EnemyMissileObject::onEnable() {
    if (launched_) return;
    launched_ = true;
    launch(*this, Speed);
    ms::destroy(gameObject(), Lifetime);
}

void EnemyMissileObject::hit(ms::GameObject& player, bool hurt) {
    if (once) return;
    if (hurt) combat::hurtPlayer(2);
    once = true;
    ms::Transform* at = player.transform();
    combat::spawn(HitParticles, at->position() + ms::Vec3(0, 3, 0), at->rotation());
    ms::destroy(gameObject(), 0.1f);
}

void EnemyMissileObject::onTriggerEnter(ms::Collider* other) {
    if (ms::GameObject* p = taggedPlayer(other)) hit(*p, true);
}

// Lands the hit only when no earlier callback has spent the missile.
void EnemyMissileObject::onTriggerStay(ms::Collider* other) {
    if (ms::GameObject* p = taggedPlayer(other)) hit(*p, true);
}

void EnemyMissileObject::onTriggerExit(ms::Collider* other) {
    if (ms::GameObject* p = taggedPlayer(other)) hit(*p, false);
}

// ---- EnemyMissileObject_1

void EnemyMissileObject_1::onEnable() {
    if (launched_) return;
    launched_ = true;
    launch(*this, Speed);
    invoke(&EnemyMissileObject_1::delaydestroy, Lifetime);
}

void EnemyMissileObject_1::delaydestroy() { ms::destroy(gameObject()); }

void EnemyMissileObject_1::onTriggerEnter(ms::Collider* other) {
    // A missile already on its way out touches nothing more in its last frame.
    if (!other || spent_) return;
    ms::GameObject* go = other->gameObject();
    // The body costs 3.5 health and sets off the blast, the head costs 0.1 without one. Any other
    // contact returns before spent_ is set, so the missile can still hit later.
    if (go->compareTag("Player")) {
        combat::spawn(blast, transform()->position() + ms::Vec3(0, 0.1f, 0));
        combat::hurtPlayer(3.5f);
    } else if (go->compareTag("head")) {
        combat::hurtPlayer(0.1f);
    } else {
        return;
    }
    spent_ = true;
    ms::destroy(gameObject());
}

// ---- EnemyMissileMover

void EnemyMissileMover::onEnable() {
    if (launched_) return;
    launched_ = true;
    ms::destroy(gameObject(), static_cast<float>(Lifetime));
    launch(*this, Speed);
}

// Whatever is struck spends the rocket and brings the effect, but only an object tagged Player
// costs health. Several contacts reported together count as one.
void EnemyMissileMover::onCollisionEnter(const ms::Collision& c) {
    if (spent_) return;
    spent_ = true;
    if (c.gameObject && c.gameObject->compareTag("Player")) combat::hurtPlayer(damage);
    combat::spawn(collisionEffect, transform()->position(), transform()->rotation(), 1.0f);
    ms::destroy(gameObject());
}
