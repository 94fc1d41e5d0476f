#pragma once
// The weapon kit's launcher: fires copies of a projectile template (or takes them from a pool)
// from its launch point, aimed at its target, once per Launch() or every fireRate seconds.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/kits/Projectile.h"

namespace ms {

class ObjectPool;

class ProjectileLauncher : public Behaviour {
public:
    std::shared_ptr<Template> projectile;
    Ref<Transform> launchPoint;  // null: this object
    Ref<Transform> target;
    bool homing = true;  // the switch: launched projectiles home on the target while it is on
    int damage = -1;     // -1: the projectile template's own damage
    float speed = -1;    // -1: the projectile template's own speed
    float fireRate = 1;  // seconds between shots while autoFire is on
    bool autoFire = false;
    Ref<ObjectPool> pool;   // copies come from here when set
    Ref<GameObject> owner;  // null: this object's root

    // Fires one copy from the launch point, aimed at the target when there is one. Returns it,
    // or null without a template.
    GameObject* Launch();
    void Fire() { Launch(); }
    void SetHoming(bool on) { homing = on; }

protected:
    void update() override;

private:
    float nextShot_ = 0;
};

}  // namespace ms
