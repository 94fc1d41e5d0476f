/*
 * Counts a car's health down and, at zero, freezes its body, pays the reward, spawns the blast and
 * swaps in the damaged materials. Three seconds later ChangePosition restores the materials, the
 * physics and the health, so the same car can be destroyed and paid for again.
 */
#include "game/enemies/CarDamage.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Combat.h"

MS_REFLECT(CarDamage, ms::Behaviour) {
    t.field("health", &CarDamage::health);
    t.field("blast", &CarDamage::blast);
    t.field("damageMat", &CarDamage::damageMat);
    t.field("carMaterials", &CarDamage::carMaterials);
    t.field("tempMaterial", &CarDamage::tempMaterial);
    t.field("destroyPoints", &CarDamage::destroyPoints);
    t.field("dead", &CarDamage::dead);
    t.op("ReduceEnemyHealth", &CarDamage::ReduceEnemyHealth);
    t.op("SetTrigger", &CarDamage::SetTrigger);
    t.op("ChangePosition", &CarDamage::ChangePosition);
}

void CarDamage::awake() { box_ = gameObject()->addComponent<ms::BoxCollider>(); }

void CarDamage::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    invoke(&CarDamage::SetTrigger, 2.0f);
    // Both lists start as copies of the renderer's materials, replacing whatever the scene set. Up
    // to three slots of carMaterials then become damageMat[0]: a car with five materials keeps its
    // own in slots 3 and 4.
    if (auto* r = getComponent<ms::MeshRenderer>()) {
        carMaterials = r->materials;
        tempMaterial = r->materials;
        if (!damageMat.empty())
            for (size_t i = 0; i < 3 && i < carMaterials.size(); ++i) carMaterials[i] = damageMat[0];
    }
}

void CarDamage::SetTrigger() {
    if (box_) box_->isTrigger = true;
}

void CarDamage::ReduceEnemyHealth(float damage) {
    ms::debugLog("Reduce Health Car");
    health -= damage;
    // Hits during the three burning seconds still lower health but pay nothing; ChangePosition
    // discards them when it resets health.
    if (health > 0 || dead) return;
    if (auto* rb = getComponentInParent<ms::RigidBody>()) rb->isKinematic = true;
    combat::reward(destroyPoints);
    dead = true;
    combat::spawn(blast, transform()->position(), transform()->rotation(), 2.0f);
    if (auto* r = getComponent<ms::MeshRenderer>()) r->materials = carMaterials;
    invoke(&CarDamage::ChangePosition, 3.0f);
}

void CarDamage::ChangePosition() {
    if (auto* r = getComponent<ms::MeshRenderer>()) r->materials = tempMaterial;
    if (auto* rb = getComponentInParent<ms::RigidBody>()) rb->isKinematic = false;
    // Recovers with 40 whatever the scene set.
    health = 40;
    dead = false;
}
