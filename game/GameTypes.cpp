/*
 * Runs the registration list of each game folder in turn.
 */
#include "game/GameTypes.h"

void registerGameTypes() {
    registerProgressTypes();
    registerLevelTypes();
    registerPlayerTypes();
    registerEnemiesTypes();
    registerFrontendTypes();
    registerCutscenesTypes();
    registerWorldTypes();
}
