#pragma once
// The dragon's own health, lowered only by weapon-kit hits; its bar assumes a full 500.
#include "engine/core/Behaviour.h"
#include "engine/kits/DamageRecord.h"
#include "engine/ui/Image.h"

namespace ms {
class Animator;
}
class DragonArtificialIntelligence;

class DamageManager_Dragon : public ms::Behaviour {
public:
    ms::Ref<DragonArtificialIntelligence> dragonartificial;
    float health = 0;
    ms::Ref<ms::Animator> dragonanimator;
    ms::Ref<ms::GameObject> healthCanvas;
    ms::Ref<ms::Image> healthbar;
    bool isDead = false;

    void ApplyDamage(ms::DamageRecord damage);
    void Dead();
    void DestroyDragon();

protected:
    void update() override;
};
