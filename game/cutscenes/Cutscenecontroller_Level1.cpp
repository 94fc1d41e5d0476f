/*
 * Plays the four shots in order between showing and hiding the footer bar, then loads the level;
 * skipping goes straight to the load.
 */
#include "game/cutscenes/Cutscenecontroller_Level1.h"

#include "game/level/Show.h"

void Cutscenecontroller_Level1::onEnable() { startRoutine(story()); }

ms::Routine Cutscenecontroller_Level1::story() {
    level::show(footerbar);
    for (int i = 0; i < 4; ++i) co_await playShot(i);
    level::hide(footerbar);
    loadLevel();
}

void Cutscenecontroller_Level1::SkipCutscene() { loadLevel(); }

using C = Cutscenecontroller_Level1;
MS_REFLECT(Cutscenecontroller_Level1, ms::Behaviour) {
    C::reflectStory(t);
    t.op("SkipCutscene", &C::SkipCutscene);
}
