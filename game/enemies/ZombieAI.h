#pragma once
// A zombie: its health and death. Chasing and attacking come with the zombie's movement.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms { class Animator; class NavAgent; }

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

protected:
    void onEnable() override;

private:
    bool enabledOnce_ = false;
};
