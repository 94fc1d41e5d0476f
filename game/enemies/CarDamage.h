#pragma once
// Health of a traffic car: it burns out, pays its reward, and recovers three seconds later.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"

namespace ms {
class BoxCollider;
}

class CarDamage : public ms::Behaviour {
public:
    float health = 40;
    std::shared_ptr<ms::Template> blast;
    std::vector<std::shared_ptr<ms::Material>> damageMat;
    std::vector<std::shared_ptr<ms::Material>> carMaterials;
    std::vector<std::shared_ptr<ms::Material>> tempMaterial;
    int destroyPoints = 0;
    bool dead = false;

    void ReduceEnemyHealth(float damage);
    void SetTrigger();
    void ChangePosition();

protected:
    void awake() override;
    void onEnable() override;

private:
    ms::Ref<ms::BoxCollider> box_;
    bool enabledOnce_ = false;
};
