#pragma once
// A ground gunner: faces the player's current form and fires a volley from each muzzle every
// `fireRate` seconds while the player is in range; its health and death are here too.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/ui/Slider.h"

namespace ms {
class Animator;
class AudioSource;
class NavAgent;
class RigidBody;
}  // namespace ms

class EnemyFireGrounded : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> bullet;
    std::vector<ms::Ref<ms::Transform>> bulletSpawnLocation;
    float fireRate = 0;
    float maxRange = 0;  // a squared distance: 40 units is 1600
    ms::Ref<ms::Transform> target;
    ms::Vec3 playerPos{0};
    ms::Ref<ms::GameObject> mainCanvas;
    ms::Ref<ms::Animator> anime;
    bool lockToY = true;
    bool isInRange = false;
    bool startFire = false;
    bool triggerAnime = true;
    float nextFireTime = 0;
    bool dead = false;

    float enemyHealth = 0;
    ms::Ref<ms::Slider> healthSlider;
    int destroyPoints = 0;
    ms::Ref<ms::RigidBody> rb;

    void ReduceEnemyHealth(float damage);
    void Explode();
    void StartAnimation();
    void StopAnimation();
    void StopMovement();

    void onAnimatorMove() override;

protected:
    void onEnable() override;
    void update() override;

private:
    ms::Ref<ms::AudioSource> audio_;
    ms::Ref<ms::NavAgent> agent_;
    bool enabledOnce_ = false;
};
