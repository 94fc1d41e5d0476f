/*
 * Keeps a car's health and carries out its death. onEnable scales the health bar, and
 * ReduceEnemyHealth subtracts damage until nothing is left, then runs through wreck or blasts,
 * score, shutdown of colliders and AI, and finally sound and removal. Dead is tested first and set
 * on the way, so later hits change nothing and are not paid again.
 */
#include "game/enemies/MuscleCarHealthFunctionality.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemyCarAI.h"
#include "game/level/Combat.h"

MS_REFLECT(MuscleCarHealthFunctionality, ms::Behaviour) {
    t.field("EnemyHealth", &MuscleCarHealthFunctionality::EnemyHealth);
    t.field("HealthCanvas", &MuscleCarHealthFunctionality::HealthCanvas);
    t.field("HealthSlider", &MuscleCarHealthFunctionality::HealthSlider);
    t.field("BlastObject", &MuscleCarHealthFunctionality::BlastObject);
    t.field("BlastLocation", &MuscleCarHealthFunctionality::BlastLocation);
    t.field("TriggerCollider", &MuscleCarHealthFunctionality::TriggerCollider);
    t.field("BodyCollider", &MuscleCarHealthFunctionality::BodyCollider);
    t.field("RobotEnemy", &MuscleCarHealthFunctionality::RobotEnemy);
    t.field("audioSource", &MuscleCarHealthFunctionality::audioSource);
    t.field("BlastSound", &MuscleCarHealthFunctionality::BlastSound);
    t.field("DestroyedCar", &MuscleCarHealthFunctionality::DestroyedCar);
    t.field("Dead", &MuscleCarHealthFunctionality::Dead);
    t.field("once", &MuscleCarHealthFunctionality::once);
    t.field("onceDead", &MuscleCarHealthFunctionality::onceDead);
    t.op("ReduceEnemyHealth", &MuscleCarHealthFunctionality::ReduceEnemyHealth);
}

void MuscleCarHealthFunctionality::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    if (HealthSlider) {
        // The starting health serves as the full mark, so a car with 250 health begins with a full
        // bar and no fixed scale is needed.
        HealthSlider->setMaxValue(EnemyHealth);
        HealthSlider->setValue(EnemyHealth);
    }
}

void MuscleCarHealthFunctionality::ReduceEnemyHealth(float damage) {
    if (Dead) return;
    EnemyHealth -= damage;
    if (HealthSlider) HealthSlider->setValue(EnemyHealth);
    if (EnemyHealth > 0) return;

    // A car tagged Vehicle is replaced by a wreck placed at its topmost parent. That parent may be
    // a different object from the one destroyed here, so its renderer is switched off separately.
    // Control then goes on to the shared part below, so such a car is counted and paid too.
    if (gameObject()->compareTag("Vehicle")) {
        if (auto* box = getComponent<ms::BoxCollider>()) box->setEnabled(false);
        if (auto* obstacle = getComponent<ms::NavObstacle>()) obstacle->setEnabled(false);
        ms::Transform* top = transform()->root();
        if (auto* r = top->gameObject()->getComponent<ms::MeshRenderer>()) r->setEnabled(false);
        combat::spawn(DestroyedCar, top->position(), top->rotation());
        ms::destroy(gameObject());
    } else if (BlastLocation) {
        ms::Transform* at = BlastLocation->transform();
        // Uses at most the first two entries; the size check lets a list with one entry, or none,
        // pass.
        for (size_t i = 0; i < 2 && i < BlastObject.size(); ++i)
            combat::spawn(BlastObject[i], at->position(), at->rotation(), 1.5f);
    }

    combat::countKill();
    combat::payCoins(100);

    if (HealthCanvas) HealthCanvas->setActive(false);
    Dead = true;
    if (TriggerCollider) TriggerCollider->setEnabled(false);
    if (BodyCollider) BodyCollider->setEnabled(false);
    // With RobotEnemy set, the car AI is left as it is.
    if (!RobotEnemy)
        if (auto* ai = getComponent<EnemyCarAI>()) ai->setEnabled(false);

    // When `once` is already set, both the sound and this removal are skipped, and a car without
    // the Vehicle tag stays in the scene with its colliders off.
    if (!once) {
        if (audioSource && BlastSound) audioSource->playOneShot(BlastSound);
        ms::debugLog("kill");
        onceDead = true;
        ms::destroy(gameObject());
        once = true;
    }
}
