/*
 * Turns contacts into damage by looking at the tag or name of the object touched and passing
 * `damage` to combat::hurt with the matching kind of health. Trigger contacts cover robots and
 * boxes as well; solid collisions deal only with traffic, the player's sensor, civilians and
 * tanks. The `hit` flag links onTriggerEnter to DelayHit, which clears it.
 */
#include "game/player/CombatDamage.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

using combat::Health;

MS_REFLECT(CombatDamage, ms::Behaviour) {
    t.field("damage", &CombatDamage::damage);
    t.op("DelayHit", &CombatDamage::DelayHit);
}

void CombatDamage::DelayHit() { hit = false; }

void CombatDamage::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    // Only an "Enemy" hit sets the flag, for one second; while it is set, "RobotEnemy" objects are
    // passed over too.
    if (!hit) {
        if (go->compareTag("Enemy")) {
            hit = true;
            invoke(&CombatDamage::DelayHit, 1.0f);
            combat::hurt(*go, Health::Robot, damage);
        } else if (go->compareTag("RobotEnemy")) {
            combat::hurt(*go, Health::Robot, damage, true);
        }
    }
    if (go->compareTag("TrafficCar")) combat::hurt(*go, Health::Vehicle, damage);
    // Matched by name, not tag, so this test is made in addition to the tag tests around it.
    if (go->name() == "Player Sensor") combat::hurt(*go, Health::Vehicle, damage, true);
    if (go->compareTag("EnemyTank")) {
        combat::hurt(*go, Health::Tank, damage);
        return;
    }
    if (go->compareTag("Civilian")) {
        combat::hurt(*go, Health::Civilian, damage);
    } else if (go->compareTag("Box")) {
        // A box takes no damage, only a push along this object's forward direction.
        if (auto* rb = go->getComponent<ms::RigidBody>()) rb->addForce(transform()->forward(), ms::ForceMode::Impulse);
    }
}

void CombatDamage::onCollisionEnter(const ms::Collision& c) {
    ms::GameObject* go = c.gameObject;
    if (!go) return;
    if (go->compareTag("TrafficCar")) {
        ms::debugLog("TT");
        combat::hurt(*go, Health::Vehicle, damage);
    }
    if (go->name() == "Player Sensor") {
        ms::debugLog("TT1");
        combat::hurt(*go, Health::Vehicle, damage, true);
    }
    if (go->compareTag("Civilian")) combat::hurt(*go, Health::Civilian, damage);
    if (go->compareTag("EnemyTank")) combat::hurt(*go, Health::Tank, damage);
}
