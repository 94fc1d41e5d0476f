#pragma once
// The crocodile form: walks and turns with the stick, fires twin guns and twin missiles while
// their buttons are held, and has a tail sweep (with a cool-down), flame breath and a charge,
// each ended by its scheduled steps.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms {
class Animator;
class CharacterController;
}  // namespace ms

class CrocShootingControls : public ms::Behaviour {
public:
    ms::Ref<ms::CharacterController> controller;
    ms::Ref<ms::Animator> anim;
    float speed = 100;
    float gravity = 10;
    float missileRate = 0.5f;
    float fireRateSound = 0.2f;
    float nextFireTime = 0;
    float nextFireTimeSound = 0;
    std::shared_ptr<ms::Template> player_Bullet, bulletEffect;
    std::shared_ptr<ms::Template> missile, missileEffect;
    std::vector<ms::Ref<ms::GameObject>> bullet_shells;
    std::vector<ms::Ref<ms::Transform>> bullets_spawnPoints;
    std::shared_ptr<ms::Template> sweep;
    ms::Ref<ms::GameObject> flame, charge;
    ms::Ref<ms::GameObject> sweepButton;
    bool sweeptimer = false;
    ms::Vec3 moveDirection{0};

    void Sweep();
    void SweepDamage();
    void Flame();
    void FlameDamage();
    void Charge();
    void ChargeDamage();
    void DisableEffects();
    void FillTimer();

protected:
    void onEnable() override;
    void update() override;

private:
    // A copy of `shot` at both muzzles, and of `flash`, gone after a second.
    void volley(const std::shared_ptr<ms::Template>& shot, const std::shared_ptr<ms::Template>& flash);
    void setOwnBoxCollider(bool on);
    bool enabledOnce_ = false;
};
