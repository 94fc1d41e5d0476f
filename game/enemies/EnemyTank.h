#pragma once
// An enemy tank: turns toward the player, fires rockets while the player is in range, and burns
// out when its health is gone.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/ui/Slider.h"

class EnemyTank : public ms::Behaviour {
public:
    float tankHealth = 0;
    ms::Ref<ms::Slider> healthSlider;
    std::shared_ptr<ms::Template> blast;
    std::shared_ptr<ms::Template> destroyedMesh;
    int destroyPoints = 0;
    std::vector<std::shared_ptr<ms::Material>> damageMat;
    std::vector<std::shared_ptr<ms::Material>> tankMaterials;
    bool dead = false;

    std::shared_ptr<ms::Template> rocket;
    std::vector<ms::Ref<ms::GameObject>> WeaponsPivot;
    float maxRange = 0;  // a squared distance
    float fireRate = 0;
    ms::Ref<ms::Transform> target;
    ms::Vec3 playerPos{0};
    bool isInRange = false;
    float nextFireTime = 0;

    void ReduceEnemyHealth(float damage);

protected:
    void onEnable() override;
    void update() override;

private:
    void applyBurntLook();
    bool enabledOnce_ = false;
};
