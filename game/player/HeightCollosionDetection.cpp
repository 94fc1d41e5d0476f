/*
 * Acts as a landing sensor that must be armed for each landing: ActivateHeightDetector switches
 * the box collider on, and the next trigger contact switches it off, shows the fight controls and
 * fires the landing animation.
 */
#include "game/player/HeightCollosionDetection.h"

#include "engine/reflect/Reflect.h"
#include "game/player/FlyingController.h"

MS_REFLECT(HeightCollosionDetection, ms::Behaviour) {
    t.field("FallDetector", &HeightCollosionDetection::FallDetector);
    t.field("SuperHeroAnimator", &HeightCollosionDetection::SuperHeroAnimator);
    t.field("FlyingMechanics", &HeightCollosionDetection::FlyingMechanics);
    t.op("ActivateHeightDetector", &HeightCollosionDetection::ActivateHeightDetector);
}

// Overwrites any FallDetector set beforehand with this object's own box collider.
void HeightCollosionDetection::awake() { FallDetector = getComponent<ms::BoxCollider>(); }

void HeightCollosionDetection::ActivateHeightDetector() {
    if (FallDetector) FallDetector->setEnabled(true);
}

void HeightCollosionDetection::onTriggerEnter(ms::Collider*) {
    if (FallDetector) FallDetector->setEnabled(false);
    if (FlyingMechanics && FlyingMechanics->FightControls) FlyingMechanics->FightControls->setActive(true);
    if (SuperHeroAnimator) SuperHeroAnimator->setTrigger("ReturnToGround");
}
