/*
 * Takes weapon hits off the dragon's health and runs its death: the AI and its missiles stop, the
 * body falls under physics, and the object goes three seconds later. Meanwhile update keeps the
 * bar current and removes the dragon as soon as the level is complete.
 */
#include "game/enemies/DamageManager_Dragon.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/DragonArtificialIntelligence.h"
#include "game/level/Combat.h"

MS_REFLECT(DamageManager_Dragon, ms::Behaviour) {
    t.field("dragonartificial", &DamageManager_Dragon::dragonartificial);
    t.field("health", &DamageManager_Dragon::health);
    t.field("dragonanimator", &DamageManager_Dragon::dragonanimator);
    t.field("healthCanvas", &DamageManager_Dragon::healthCanvas);
    t.field("healthbar", &DamageManager_Dragon::healthbar);
    t.field("isDead", &DamageManager_Dragon::isDead);
    t.op("ApplyDamage", &DamageManager_Dragon::ApplyDamage);
    t.op("Dead", &DamageManager_Dragon::Dead);
    t.op("DestroyDragon", &DamageManager_Dragon::DestroyDragon);
}

void DamageManager_Dragon::ApplyDamage(ms::DamageRecord damage) {
    health -= static_cast<float>(damage.Damage);
    if (health <= 0) Dead();
}

void DamageManager_Dragon::Dead() {
    // Hits during the three-second fall still arrive here; returning keeps the cue and the timer
    // from repeating.
    if (isDead) return;
    combat::voiceCue();
    if (dragonartificial) {
        // The AI's onDisable only gives back the camera, so the missiles have to be switched off
        // here.
        if (dragonartificial->missileai) dragonartificial->missileai->setActive(false);
        dragonartificial->setEnabled(false);
        // A navigation agent would hold the body up where the hunt left it.
        if (dragonartificial->Navigator) dragonartificial->Navigator->setEnabled(false);
    }
    if (healthCanvas) healthCanvas->setActive(false);
    // The body falls once it has physics of its own.
    auto* body = getComponent<ms::RigidBody>();
    // A body already on the object is reused.
    if (!body) body = gameObject()->addComponent<ms::RigidBody>();
    body->mass = 80;
    if (dragonanimator) dragonanimator->setTrigger("Death");
    invoke(&DamageManager_Dragon::DestroyDragon, 3.0f);
    isDead = true;
}

void DamageManager_Dragon::DestroyDragon() { ms::destroy(gameObject()); }

void DamageManager_Dragon::update() {
    // At 125 health the bar is a quarter full.
    if (healthbar) healthbar->setFillAmount(health / 500.0f);
    if (combat::levelComplete()) ms::destroy(gameObject());
}
