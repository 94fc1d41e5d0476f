/*
 * Applies damage by tag; an "Enemy" is tried as a robot first, and as a turret only if that
 * returns false.
 */
#include "game/player/ShieldHit.h"

#include "game/level/Combat.h"

using combat::Health;

bool shieldHit(ms::GameObject& go, float damage) {
    if (go.compareTag("Enemy")) {
        if (!combat::hurt(go, Health::Robot, damage)) combat::hurt(go, Health::Turret, damage);
    } else if (go.compareTag("Vehicle")) {
        combat::hurt(go, Health::Vehicle, damage);
    } else {
        return false;
    }
    return true;
}
