/*
 * Creates zombies at random points around the spawner for as long as Stop is false. A routine
 * started at the first enable does the spawning, while the per-frame update feeds it: it redraws
 * the wait and raises the template limit as time passes. The two share SpawnWait and value, and
 * the routine reads them at the moment it needs them.
 */
#include "game/enemies/Zombie_Respawn.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

ms::Ref<Zombie_Respawn> Zombie_Respawn::instance;

MS_REFLECT(Zombie_Respawn, ms::Behaviour) {
    t.field("enemies", &Zombie_Respawn::enemies);
    t.field("SpawnValues", &Zombie_Respawn::SpawnValues);
    t.field("LeastWait", &Zombie_Respawn::LeastWait);
    t.field("MostWait", &Zombie_Respawn::MostWait);
    t.field("SpawnWait", &Zombie_Respawn::SpawnWait);
    t.field("StartWait", &Zombie_Respawn::StartWait);
    t.field("Stop", &Zombie_Respawn::Stop);
    t.field("myTime", &Zombie_Respawn::myTime);
    t.field("value", &Zombie_Respawn::value);
    t.field("randEnemy", &Zombie_Respawn::randEnemy);
}

void Zombie_Respawn::awake() {
    if (!instance) instance = this;
}

void Zombie_Respawn::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    startRoutine(spawnLoop());
}

void Zombie_Respawn::update() {
    // Redrawn each frame, so the loop waits for whatever was drawn last before it reached its
    // wait.
    SpawnWait = ms::engine().random().range(LeastWait, MostWait);
    myTime += ms::deltaTime();
    if (myTime > 30 && myTime < 60) value = 1;
    if (myTime > 60) value = 2;
}

ms::Routine Zombie_Respawn::spawnLoop() {
    co_await ms::seconds(static_cast<float>(StartWait));
    ms::Random& rng = ms::engine().random();
    while (!Stop) {
        // The integer upper bound is exclusive: value 1 still gives only template 0, value 2 gives
        // 0 or 1.
        randEnemy = value > 0 ? rng.range(0, value) : 0;
        ms::Vec3 at = transform()->position() + ms::Vec3(rng.range(-SpawnValues.x, SpawnValues.x), 1.0f,
                                                         rng.range(-SpawnValues.z, SpawnValues.z));
        // A spawner given fewer templates than it may choose from makes what it has.
        if (!enemies.empty())
            combat::spawn(enemies[static_cast<size_t>(std::min<int>(randEnemy, static_cast<int>(enemies.size()) - 1))],
                          at, transform()->rotation());
        co_await ms::seconds(SpawnWait);
    }
}
