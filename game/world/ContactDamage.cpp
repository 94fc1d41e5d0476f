/*
 * Turns collisions and trigger contacts into damage, with the tag of the touched object choosing
 * who receives it. Damage to the player goes through hurtPlayer to the GameManager, while Destroy
 * looks up the matching enemy component on the object it hit. DestroyParticle also removes itself,
 * either by the timer set at its first enable or at its first trigger contact, whichever comes
 * first.
 */
#include "game/world/ContactDamage.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamage.h"
#include "game/enemies/CiviliansAI.h"
#include "game/enemies/EnemyFireGrounded.h"
#include "game/enemies/EnemyTank.h"
#include "game/level/GameManager.h"

namespace {
// With no GameManager instance the damage is simply dropped.
void hurtPlayer(float damage) {
    if (auto gm = GameManager::instance) gm->ReducePlayerHealth(damage);
}
bool isPlayer(const ms::Collider* c) { return c && c->compareTag("Player"); }
}  // namespace

void DestroyParticle::onEnable() {
    // Switching the object off and on must not queue a second removal.
    if (scheduled_) return;
    scheduled_ = true;
    invoke(&DestroyParticle::Destroy_Particle, time);
}

void DestroyParticle::Destroy_Particle() { ms::destroy(gameObject()); }

void DestroyParticle::onTriggerEnter(ms::Collider* other) {
    if (spent_ || !other) return;
    spent_ = true;
    // Whatever is touched uses the effect up, but only the player is hurt; a wall ends it without
    // damage.
    if (isPlayer(other)) hurtPlayer(damage);
    ms::destroy(gameObject());
}

void Destroy::onCollisionEnter(const ms::Collision& c) {
    ms::GameObject* hit = c.gameObject;
    if (!hit) return;
    // The first matching tag decides. If the component that belongs to it is not found, nothing
    // happens and the later branches are not tried.
    if (hit->compareTag("Enemy")) {
        if (auto* e = hit->getComponent<EnemyFireGrounded>()) e->ReduceEnemyHealth(100);
    } else if (hit->compareTag("Car")) {
        if (auto* e = hit->getComponent<CarDamage>()) e->ReduceEnemyHealth(100);
    } else if (hit->compareTag("EnemyTank")) {
        if (auto* e = hit->getComponent<EnemyTank>()) e->ReduceEnemyHealth(100);
    } else if (hit->compareTag("Civilian")) {
        if (auto* e = hit->getComponent<CiviliansAI>()) e->GetDamage();
    } else if (hit->compareTag("Player")) {
        hurtPlayer(120);
    }
}

// Only a collider tagged "foot" counts here; one tagged "Player" is dealt with in
// onCollisionEnter, for the same 120.
void Destroy::onTriggerEnter(ms::Collider* other) {
    if (other && other->compareTag("foot")) hurtPlayer(120);
}

void ParticleCollissionDetection::onTriggerEnter(ms::Collider* other) {
    if (isPlayer(other)) hurtPlayer(5);
}

void ontriggerenter::onTriggerEnter(ms::Collider* other) {
    if (isPlayer(other)) hurtPlayer(100);
}

void collision::onCollisionEnter(const ms::Collision& c) {
    if (!c.gameObject) return;
    if (c.gameObject->compareTag("finish")) ms::debugLog("Levelcomplete");
    else if (c.gameObject->compareTag("enem")) ms::debugLog("game over");
}

MS_REFLECT(DestroyParticle, ms::Behaviour) {
    t.field("time", &DestroyParticle::time);
    t.field("damage", &DestroyParticle::damage);
    t.op("Destroy_Particle", &DestroyParticle::Destroy_Particle);
}
MS_REFLECT(Destroy, ms::Behaviour) {}
MS_REFLECT(ParticleCollissionDetection, ms::Behaviour) {}
MS_REFLECT(ontriggerenter, ms::Behaviour) {}
MS_REFLECT(collision, ms::Behaviour) {}
