/*
 * Routes damage by tag first and by component second, so that different shields can share one
 * rule.
 */
#include "game/player/ShieldHit.h"

#include "game/enemies/CarDamageNew.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/TurretFireGrounded.h"

bool shieldHit(ms::GameObject& go, float damage) {
    if (go.compareTag("Enemy")) {
        // The turret is looked for only when the object has no robot component.
        if (auto* robot = go.getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(damage);
        else if (auto* turret = go.getComponent<TurretFireGrounded>()) turret->ReduceEnemyHealth(damage);
    } else if (go.compareTag("Vehicle")) {
        if (auto* car = go.getComponent<CarDamageNew>()) car->ReduceEnemyHealth(damage);
    } else {
        return false;
    }
    // Also reached when a tagged object had no matching component, so true does not prove that
    // damage was dealt.
    return true;
}
