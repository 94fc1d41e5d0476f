#pragma once
// Health of a turret; its bar assumes a full health of 100.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"

class TurretFireGrounded : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> destroyedEnemy;
    float enemyHealth = 0;
    ms::Ref<ms::GameObject> mainCanvas;
    ms::Ref<ms::Image> healthfiller;
    std::vector<std::shared_ptr<ms::Template>> blast;
    bool dead = false;

    void ReduceEnemyHealth(float damage);
    void MyUpdate();
};
