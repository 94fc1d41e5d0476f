#pragma once
// The crouch-attack volume; removed by its own Destroy().
#include "engine/core/Behaviour.h"

class croushingdamage : public ms::Behaviour {
public:
    void Destroy();
    void onTriggerEnter(ms::Collider* other) override;
};
