#pragma once
// A second car: one gun, and street poles it runs into come loose and fall.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class FormulaCollide : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> player_Bullet;
    std::vector<ms::Ref<ms::Transform>> bullets_spawnPoints;

    void FireBullet(bool val);
    void onCollisionEnter(const ms::Collision& c) override;
};
