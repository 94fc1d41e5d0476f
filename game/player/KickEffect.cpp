/*
 * Reacts to trigger contact by tag: a vehicle is pushed at once and hurt later through Damage,
 * while robots and turrets are hurt immediately.
 */
#include "game/player/KickEffect.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(KickEffect, ms::Behaviour) {
    t.field("effect", &KickEffect::effect);
    t.op("Damage", &KickEffect::Damage);
    t.op("EnemyDamage", &KickEffect::EnemyDamage);
}

void KickEffect::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    ms::Transform* at = go->transform();
    if (go->compareTag("Vehicle")) {
        combat::spawn(effect, at->position(), at->rotation());
        ms::RigidBody* rb = other->attachedRigidbody();
        // The collider may have no attached body, so the parents are searched next.
        if (!rb) rb = go->getComponentInParent<ms::RigidBody>();
        if (rb) {
            // Setting the mass first makes the push equal for every vehicle: 250000 / 50 is an
            // acceleration of 5000. The mass stays at 50 afterwards.
            rb->mass = 50;
            rb->addForce(transform()->forward() * 250000.0f, ms::ForceMode::Force);
        }
        col = combat::healthOf(*go, combat::Health::Vehicle);
        invoke(&KickEffect::Damage, 1.0f);
    } else if (go->compareTag("Enemy")) {
        // Robot health is looked for first and turret health only if there is none; an "Enemy"
        // with neither gets no effect and no damage.
        if (ms::Behaviour* robot = combat::healthOf(*go, combat::Health::Robot)) {
            combat::spawn(effect, at->position(), at->rotation());
            enemycol = robot;
            EnemyDamage();
        } else if (combat::healthOf(*go, combat::Health::Turret)) {
            combat::spawn(effect, at->position(), at->rotation());
            combat::hurt(*go, combat::Health::Turret, 100);
        }
    }
}

void KickEffect::Damage() { combat::hurt(col, combat::Health::Vehicle, 100); }

void KickEffect::EnemyDamage() { combat::hurt(enemycol, combat::Health::Robot, 50); }
