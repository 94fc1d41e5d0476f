#pragma once
// An armed enemy car: chases the player's form over the navigation mesh; while the player is
// inside its detection volume it stops, turns to the player and launches missiles.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms {
class Animator;
class NavAgent;
}  // namespace ms

class EnemyCarAI : public ms::Behaviour {
public:
    // The first enemy car of the scene; a later one does not replace it while it exists.
    static ms::Ref<EnemyCarAI> instance;

    ms::Ref<ms::NavAgent> Navigator;
    ms::Ref<ms::Transform> TargetPlayer;
    ms::Ref<ms::Transform> EnemyMissileLocation;
    std::shared_ptr<ms::Template> EnemyMissile;
    float EnemyMissileFireRate = 0;
    ms::Ref<ms::Animator> GunAnimator;
    ms::Ref<ms::Animator> FrontWheelAnimator;
    bool FlyingCar = false;
    bool CanFire = true;

    // The level's word that the player took another form (game/level/Combat.h): the instance
    // chases the new one.
    static void answerTheLevel();

    // Chase the player's current form.
    void SetTarget();
    void NextFireReady();

    void onTriggerEnter(ms::Collider* other) override;
    void onTriggerStay(ms::Collider* other) override;
    void onTriggerExit(ms::Collider* other) override;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    bool enabledOnce_ = false;
};
