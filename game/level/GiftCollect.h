#pragma once
// A gift box of the gift levels: the player drives or walks into it for 50 coins, which also
// count towards the gift total shown when the level's time is over.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class GiftCollect : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> gifteffect;

    void onTriggerEnter(ms::Collider* other) override;

private:
    bool collected_ = false;  // removal waits for the end of the frame; pay once
};
