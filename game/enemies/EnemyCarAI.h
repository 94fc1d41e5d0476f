#pragma once
// The enemy car that chases the player. Here only its target follows the player's form; the
// driving builds on this class.
#include "engine/core/Behaviour.h"

class EnemyCarAI : public ms::Behaviour {
public:
    static ms::Ref<EnemyCarAI> instance;

    ms::Ref<ms::Transform> target;

    // Takes the player's current form as the target.
    void SetTarget();

protected:
    void awake() override;
};
