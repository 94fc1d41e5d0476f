/*
 * Creates a beast at a random point after a delay, and a second one on higher levels. onEnable
 * reads the stored level and calls FleshAwake, which merely queues enemySpawn; the point is drawn
 * when that call comes due.
 */
#include "game/enemies/SpawnEnemy.h"

#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/level/Combat.h"

ms::Ref<SpawnEnemy> SpawnEnemy::instance;

MS_REFLECT(SpawnEnemy, ms::Behaviour) {
    t.field("LionTemplate", &SpawnEnemy::LionTemplate);
    t.field("LionPosition", &SpawnEnemy::LionPosition);
    t.field("waitTime", &SpawnEnemy::waitTime);
    t.field("levelvalue", &SpawnEnemy::levelvalue);
    t.field("value", &SpawnEnemy::value);
    t.field("position", &SpawnEnemy::position);
    t.op("FleshAwake", &SpawnEnemy::FleshAwake);
    t.op("InstntiateNext", &SpawnEnemy::InstntiateNext);
    t.op("enemySpawn", &SpawnEnemy::enemySpawn);
}

void SpawnEnemy::awake() { instance = this; }

void SpawnEnemy::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    levelvalue = ms::SettingsStore::current().getInt("Level", 0);
    FleshAwake();
    // The two delays add up: with waitTime 2 the first beast comes at 2 seconds and the second at
    // 4 + 2 = 6. Level 3 still gets one.
    if (levelvalue > 3) invoke(&SpawnEnemy::FleshAwake, 4.0f);
}

void SpawnEnemy::FleshAwake() { invoke(&SpawnEnemy::enemySpawn, waitTime); }

// Redraws `value` without spawning; enemySpawn draws again before using it.
void SpawnEnemy::InstntiateNext() {
    if (!LionPosition.empty()) value = ms::engine().random().range(0, static_cast<int>(LionPosition.size()));
}

void SpawnEnemy::enemySpawn() {
    if (LionPosition.empty()) return;
    position = 1;
    value = ms::engine().random().range(0, static_cast<int>(LionPosition.size()));
    if (ms::Transform* at = LionPosition[static_cast<size_t>(value)].get())
        combat::spawn(LionTemplate, at->position(), at->rotation());
}
