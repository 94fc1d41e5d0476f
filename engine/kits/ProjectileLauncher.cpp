/*
 * Spawns a projectile at the launch point and fills in its flight settings. Launch() does the
 * work, whether called directly, through Fire() or by update() while autoFire is on. The
 * projectile keeps a reference back to this launcher, so switching homing off here also affects
 * shots already in flight.
 */
#include "engine/kits/ProjectileLauncher.h"

#include "engine/core/Engine.h"
#include "engine/kits/ObjectPool.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(ProjectileLauncher, Behaviour) {
    t.field("projectile", &ProjectileLauncher::projectile);
    t.field("launchPoint", &ProjectileLauncher::launchPoint);
    t.field("target", &ProjectileLauncher::target);
    t.field("homing", &ProjectileLauncher::homing);
    t.field("damage", &ProjectileLauncher::damage);
    t.field("speed", &ProjectileLauncher::speed);
    t.field("fireRate", &ProjectileLauncher::fireRate);
    t.field("autoFire", &ProjectileLauncher::autoFire);
    t.field("pool", &ProjectileLauncher::pool);
    t.field("owner", &ProjectileLauncher::owner);
    // Both names lead to Fire, which drops the pointer that Launch() returns.
    t.op("Launch", &ProjectileLauncher::Fire);
    t.op("Fire", &ProjectileLauncher::Fire);
    t.op("SetHoming", &ProjectileLauncher::SetHoming);
}

GameObject* ProjectileLauncher::Launch() {
    Transform* from = launchPoint ? launchPoint.get() : transform();
    Vec3 pos = from->position();
    Quat rot = from->rotation();
    // A target at the launch point itself gives no direction, so the launch point's rotation is
    // kept.
    if (target) {
        Vec3 d = target->position() - pos;
        if (glm::length(d) > 1e-4f) rot = lookRotation(d);
    }
    GameObject* go = nullptr;
    // A pool takes precedence over the template. When it is exhausted nothing is fired, even if a
    // template is set.
    if (pool) go = pool->get(pos, rot);
    else if (projectile) go = engine().instantiate(*projectile, pos, rot);
    if (!go) return nullptr;
    if (auto* p = go->getComponent<Projectile>()) {
        if (damage >= 0) p->damage = damage;
        if (speed >= 0) p->speed = speed;
        // Defaulting to the root lets shots pass through the whole shooter, not just the
        // launcher's own object. These fields are set on each launch because a pooled copy still
        // holds those of its last shot.
        p->owner = owner ? owner.get() : transform()->root()->gameObject();
        p->launcher = this;
        p->target = target;
        p->homing = homing;
        p->pool = pool;
    }
    return go;
}

void ProjectileLauncher::update() {
    if (!autoFire) return;
    float now = time();
    if (now < nextShot_) return;
    Launch();
    // Counted from now, not from the missed time, so a long frame causes no burst. The floor of
    // 0.01 s guards against a zero or negative fireRate.
    nextShot_ = now + std::max(0.01f, fireRate);
}

}  // namespace ms
