#pragma once
// Notices the ground under a character that has just landed, and gives it its fighting
// controls and its walking animation back.
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"

class FlyingController;

class HeightCollosionDetection : public ms::Behaviour {
public:
    ms::Ref<ms::BoxCollider> FallDetector;
    ms::Ref<ms::Animator> SuperHeroAnimator;
    ms::Ref<FlyingController> FlyingMechanics;

    void ActivateHeightDetector();
    void onTriggerEnter(ms::Collider* other) override;

protected:
    void awake() override;
};
