/*
 * Adds the cutscene behaviours to the type registry, one line for each class.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerCutscenesTypes() {
    MS_REGISTER(Cutscenecontroller);
    MS_REGISTER(Cutscenecontroller_Level1);
    MS_REGISTER(Cutscenecontroller_ShipLevel);
    MS_REGISTER(Cutscenejumpcall);
    MS_REGISTER(GetCutSceneLevel);
    MS_REGISTER(ShotPath);
    MS_REGISTER(cutscene1);
}
