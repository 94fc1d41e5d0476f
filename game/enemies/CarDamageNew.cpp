/*
 * Subtracts hits from a vehicle's health and, once it is used up, spawns a blast one unit above,
 * pays destroyPoints and puts destroyedCar in its place.
 */
#include "game/enemies/CarDamageNew.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(CarDamageNew, ms::Behaviour) {
    t.field("destroyedCar", &CarDamageNew::destroyedCar);
    t.field("health", &CarDamageNew::health);
    t.field("blast", &CarDamageNew::blast);
    t.field("destroyPoints", &CarDamageNew::destroyPoints);
    t.field("dead", &CarDamageNew::dead);
    t.op("ReduceEnemyHealth", &CarDamageNew::ReduceEnemyHealth);
}

void CarDamageNew::ReduceEnemyHealth(float damage) {
    health -= damage;
    if (health > 0) return;
    ms::Vec3 p = transform()->position();
    combat::spawn(blast, p + ms::Vec3(0, 1, 0));
    // A further hit at zero health repeats the blast but not the reward.
    if (dead) return;
    combat::reward(destroyPoints);
    dead = true;
    combat::spawn(destroyedCar, p, transform()->rotation());
    ms::destroy(gameObject());
}
