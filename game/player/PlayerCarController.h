#pragma once
// The car form's own layer over the vehicle kit: its twin guns and its wreck when the player's
// health runs out while driving.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class PlayerCarController : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> player_Bullet;
    std::shared_ptr<ms::Template> bulletEffect;
    std::vector<ms::Ref<ms::Transform>> bullets_spawnPoints;
    std::shared_ptr<ms::Template> deadPlayer;

    // One volley from muzzles 0 and 1; the argument is the fire button's and means nothing here.
    void FireBullet(bool val);

protected:
    void update() override;

private:
    bool wrecked_ = false;
};
