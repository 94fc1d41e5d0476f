/*
 * Turns a turret toward the player at a limited speed and launches once it faces closely enough.
 * update is a chain of early exits, so inRange is cleared first and raised only after the distance
 * test passes.
 */
#include "game/enemies/TurretGunner.h"

#include <cmath>

#include "engine/kits/ProjectileLauncher.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/level/Combat.h"

MS_REFLECT(TurretGunner, ms::Behaviour) {
    t.field("launcher", &TurretGunner::launcher);
    t.field("head", &TurretGunner::head);
    t.field("range", &TurretGunner::range);
    t.field("fireRate", &TurretGunner::fireRate);
    t.field("turnSpeed", &TurretGunner::turnSpeed);
    t.field("aimTolerance", &TurretGunner::aimTolerance);
    t.field("inRange", &TurretGunner::inRange);
}

void TurretGunner::update() {
    inRange = false;
    if (auto* health = getComponent<TurretFireGrounded>(); health && health->dead) return;
    ms::GameObject* player = combat::activePlayer();
    if (!player || !player->activeInHierarchy() || combat::gameOver()) return;
    ms::Transform* turning = head ? head.get() : transform();
    ms::Vec3 to = player->transform()->position() - turning->position();
    if (glm::dot(to, to) > range * range) return;
    inRange = true;

    // Taking x before z measures the angle from the z axis: an offset of (1, 0, 1) gives 45
    // degrees.
    float want = glm::degrees(std::atan2(to.x, to.z));
    ms::Vec3 e = turning->eulerAngles();
    float diff = ms::deltaAngle(e.y, want);
    float step = turnSpeed * ms::deltaTime();
    // Turns by at most one step: at 120 degrees per second, a 0.02 second frame allows 2.4. A gap
    // of 20 shrinks to 17.6, while a gap of 2 is closed exactly, without swinging past.
    e.y += std::fabs(diff) <= step ? diff : (diff > 0 ? step : -step);
    turning->setEulerAngles(ms::Vec3(0, e.y, 0));

    if (!launcher || std::fabs(ms::deltaAngle(e.y, want)) > aimTolerance) return;
    if (ms::time() < nextFireTime_) return;
    nextFireTime_ = ms::time() + fireRate;
    launcher->target = player->transform();
    launcher->Launch();
}
