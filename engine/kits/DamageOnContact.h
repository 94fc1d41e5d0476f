#pragma once
// The weapon kit's hit for a shot that flies by its own rigid body (a bullet pushed once and left
// to physics): whatever it collides with receives "ApplyDamage" with a DamageRecord, as from a
// Projectile. Things that take no such message are untouched. Objects tagged `ignoreTag` (the
// shooter's own side) are never hit.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/kits/DamageRecord.h"

namespace ms {

class DamageOnContact final : public Behaviour {
public:
    int damage = 10;
    std::string ignoreTag;
    Ref<GameObject> owner;  // carried in the record

    void onCollisionEnter(const Collision& c) override;
};

}  // namespace ms
