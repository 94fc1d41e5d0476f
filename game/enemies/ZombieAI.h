#pragma once
// A zombie: walks to the player when the player is near, attacks on contact, bleeds and dies.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms {
class Animator;
class NavAgent;
}  // namespace ms

class ZombieAI : public ms::Behaviour {
public:
    static ms::Ref<ZombieAI> instance;  // the zombie most recently enabled

    float enemyHealth = 0;
    std::shared_ptr<ms::Template> bloodeffect;
    ms::Ref<ms::Animator> anim;
    int destroyPoints = 0;
    bool dead = false;

    ms::Ref<ms::NavAgent> agent;
    ms::Ref<ms::Transform> target;
    float maxRange = 0;  // a squared distance
    ms::Vec3 playerPos{0};
    bool isInRange = true;
    bool continousAttack = false;

    void ReduceEnemyHealth(float damage);

    void onCollisionEnter(const ms::Collision& c) override;
    void onCollisionExit(const ms::Collision& c) override;

protected:
    void onEnable() override;
    void update() override;

private:
    bool enabledOnce_ = false;
};
