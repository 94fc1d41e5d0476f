/*
 * Registers the level's two fields so they can be set by name.
 */
#include "game/level/LevelStats.h"

#include "engine/reflect/Reflect.h"

MS_REFLECT(LevelStats, ms::Behaviour) {
    t.field("time", &LevelStats::time);
    t.field("pointsToWin", &LevelStats::pointsToWin);
}
