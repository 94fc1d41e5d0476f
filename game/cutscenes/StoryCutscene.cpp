/*
 * Shows one shot and its line at a time and, once a load has begun, copies its progress to the
 * filler on each fixed step.
 */
#include "game/cutscenes/StoryCutscene.h"

#include "game/level/Show.h"

void StoryCutscene::fixedUpdate() {
    if (!asyncLevelLoad) return;
    if (LoadingFiller) LoadingFiller->setFillAmount(asyncLevelLoad->progress);
    else ms::debugLog("Async not loaded!");
}

ms::WaitSeconds StoryCutscene::playShot(int i) {
    hideAllShots();
    level::show(level::at(cutscene, i));
    if (cutscenetext) cutscenetext->text = level::at(cutscenedialogue, i);
    return ms::seconds(level::at(time, i));
}

void StoryCutscene::hideAllShots() { level::setShown(cutscene, false); }

void StoryCutscene::loadLevel() {
    level::show(loadingbar);
    // The overlay is shown even when a load is already running.
    if (asyncLevelLoad) return;
    asyncLevelLoad = ms::engine().loadSceneAsync("GamePlay");
}
