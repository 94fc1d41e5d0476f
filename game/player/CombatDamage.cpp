/*
 * Passes a fixed amount of damage to whatever the volume touches, picking the receiver by tag or
 * name. Triggers and solid collisions have separate handlers, and only the trigger handler deals
 * with robots and boxes. A hit on an "Enemy" sets the hit flag, which closes the robot branch
 * until the delayed DelayHit clears it.
 */
#include "game/player/CombatDamage.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/CiviliansAI.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyTank.h"

MS_REFLECT(CombatDamage, ms::Behaviour) {
    t.field("damage", &CombatDamage::damage);
    t.op("DelayHit", &CombatDamage::DelayHit);
}

void CombatDamage::DelayHit() { hit = false; }

void CombatDamage::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (!hit) {
        if (go->compareTag("Enemy")) {
            hit = true;
            // The pause starts before the component lookup, so an "Enemy" without the robot
            // component starts it too.
            invoke(&CombatDamage::DelayHit, 1.0f);
            if (auto* robot = go->getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(damage);
        } else if (go->compareTag("RobotEnemy")) {
            // The tagged collider may be a part of the robot, so the component is searched for up
            // the parents.
            if (auto* robot = go->getComponentInParent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(damage);
        }
    }
    if (go->compareTag("TrafficCar"))
        if (auto* car = go->getComponent<CarDamageNew>()) car->ReduceEnemyHealth(damage);
    if (go->name() == "Player Sensor")
        if (auto* car = go->getComponentInParent<CarDamageNew>()) car->ReduceEnemyHealth(damage);
    if (go->compareTag("EnemyTank")) {
        if (auto* tank = go->getComponent<EnemyTank>()) tank->ReduceEnemyHealth(damage);
        return;
    }
    if (go->compareTag("Civilian")) {
        if (auto* civilian = go->getComponent<CiviliansAI>()) civilian->GetDamage();
    } else if (go->compareTag("Box")) {
        // The push follows this volume's own forward axis, not the direction of contact, and
        // damage does not scale it.
        if (auto* rb = go->getComponent<ms::RigidBody>()) rb->addForce(transform()->forward(), ms::ForceMode::Impulse);
    }
}

// The hit flag is not consulted here, so each new contact counts.
void CombatDamage::onCollisionEnter(const ms::Collision& c) {
    ms::GameObject* go = c.gameObject;
    if (!go) return;
    if (go->compareTag("TrafficCar")) {
        ms::debugLog("TT");
        if (auto* car = go->getComponent<CarDamageNew>()) car->ReduceEnemyHealth(damage);
    }
    if (go->name() == "Player Sensor") {
        ms::debugLog("TT1");
        if (auto* car = go->getComponentInParent<CarDamageNew>()) car->ReduceEnemyHealth(damage);
    }
    if (go->compareTag("Civilian")) {
        if (auto* civilian = go->getComponent<CiviliansAI>()) civilian->GetDamage();
    }
    if (go->compareTag("EnemyTank")) {
        if (auto* tank = go->getComponent<EnemyTank>()) tank->ReduceEnemyHealth(damage);
    }
}
