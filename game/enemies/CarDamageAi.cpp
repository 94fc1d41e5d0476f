/*
 * Lowers the car's health on each hit, mirrors it to the slider and, at zero or below, spawns the
 * blasts, counts the kill, pays 75 coins and puts destroyedCar in the car's place.
 */
#include "game/enemies/CarDamageAi.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(CarDamageAi, ms::Behaviour) {
    t.field("destroyedCar", &CarDamageAi::destroyedCar);
    t.field("health", &CarDamageAi::health);
    t.field("blast", &CarDamageAi::blast);
    t.field("healthSlider", &CarDamageAi::healthSlider);
    t.field("dead", &CarDamageAi::dead);
    t.op("ReduceEnemyHealth", &CarDamageAi::ReduceEnemyHealth);
}

void CarDamageAi::update() {
    if (healthSlider) healthSlider->setValue(health);
}

void CarDamageAi::ReduceEnemyHealth(float damage) {
    health -= damage;
    if (healthSlider) healthSlider->setValue(health);
    if (health > 0) return;

    ms::Vec3 p = transform()->position();
    if (blast.size() > 0) combat::spawn(blast[0], p + ms::Vec3(0, 1.5f, 0));
    if (blast.size() > 1) combat::spawn(blast[1], p + ms::Vec3(0, 3, 0));
    // The blasts above repeat for a further hit at zero health; the kill, the coins and the
    // replacement below happen once.
    if (dead) return;

    combat::voiceCue();
    combat::countKill();
    combat::payCoins(75);

    dead = true;
    combat::spawn(destroyedCar, p, transform()->rotation());
    ms::destroy(gameObject());
}
