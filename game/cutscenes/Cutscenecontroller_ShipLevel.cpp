/*
 * Plays three shots in order under the footer bar, then starts the level load and darkens the
 * shots.
 */
#include "game/cutscenes/Cutscenecontroller_ShipLevel.h"

#include "game/level/Show.h"

void Cutscenecontroller_ShipLevel::onEnable() { startRoutine(story()); }

ms::Routine Cutscenecontroller_ShipLevel::story() {
    level::show(footerbar);
    // The routine resumes only once shot i is done, so the order is 0, 1, 2.
    for (int i = 0; i < 3; ++i) co_await playShot(i);
    level::hide(footerbar);
    loadLevel();
    hideAllShots();
}

void Cutscenecontroller_ShipLevel::SkipCutscene() {
    if (gameObject()->activeInHierarchy()) loadLevel();
    hideAllShots();
}

using C = Cutscenecontroller_ShipLevel;
MS_REFLECT(Cutscenecontroller_ShipLevel, ms::Behaviour) {
    C::reflectStory(t);
    t.op("SkipCutscene", &C::SkipCutscene);
}
