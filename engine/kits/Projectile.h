#pragma once
// The weapon kit's projectiles (launchers: ProjectileLauncher.h). A projectile flies along its forward direction
// each physics step, casting ahead through the physics world so that fast shots do not pass
// through thin targets; what it hits receives "ApplyDamage" with a DamageRecord. A homing
// projectile turns towards its target while its launcher's homing switch is on. A projectile
// moves itself: its template should carry no dynamic rigid body (a kinematic one, or triggers
// for contact callbacks, are fine).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/kits/DamageRecord.h"

namespace ms {

class ObjectPool;
class ProjectileLauncher;

class Projectile : public Behaviour {
public:
    float speed = 40;    // m/s
    float lifetime = 5;  // seconds of game time, then it is removed
    int damage = 10;
    float radius = 0;  // 0: a ray; above 0: a sphere of this radius is swept
    bool homing = false;
    float turnSpeed = 180;  // degrees per second while homing
    Ref<Transform> target;
    Ref<GameObject> owner;  // never hit; carried in the damage record
    int hitMask = -1;       // layer bits it can hit
    bool hitTriggers = false;
    std::shared_ptr<Template> hitEffect;
    float hitEffectLifetime = 1;

    // Set by the launcher that fired it (its homing switch steers this projectile).
    Ref<ProjectileLauncher> launcher;
    Ref<ObjectPool> pool;  // returned here instead of being removed

    float age() const { return age_; }
    bool spent() const { return spent_; }
    // Ends the flight: back to its pool, or removed.
    void Despawn();

    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider* other) override;

protected:
    void onEnable() override;
    void fixedUpdate() override;

private:
    bool steering() const;
    void hit(Collider& collider, const Vec3& point);
    float age_ = 0;
    bool spent_ = false;
};

// An instant shot along a ray: the first collider hit (ignoring `owner` and its children) gets
// "ApplyDamage". Returns the object hit, or null.
GameObject* fireRay(const Vec3& origin, const Vec3& direction, float maxDistance, const DamageRecord& record,
                    int layerMask = -1);

}  // namespace ms
