#pragma once
// A zombie's attack volume (a hand, say): takes `damage` from the player at each touch.
#include "engine/core/Behaviour.h"
#include "engine/physics/TriggerTags.h"

class ZombieCombat : public ms::Behaviour, public ms::TriggerTags {
public:
    float damage = 0;

    void onTriggerEnter(ms::Collider* other) override;
    void triggerTags(ms::TagSet& tags) const override { tags.add("Player"); }
};
