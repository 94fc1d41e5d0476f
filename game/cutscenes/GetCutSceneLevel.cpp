/*
 * Reads the stored level number on the first enable and switches on the matching sequence; numbers
 * other than 0 and 7 show nothing. Each update then keeps the pointer visible and unlocked.
 */
#include "game/cutscenes/GetCutSceneLevel.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "game/level/Show.h"

void GetCutSceneLevel::onEnable() {
    // Later enables keep the first choice, even if the stored level has changed since.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    // With no stored value the level is 0, which selects the first story.
    levelNo = ms::SettingsStore::current().getInt("CurrentLevel", 0);
    ms::debugLog("Level " + std::to_string(levelNo));
    if (levelNo == 0) level::show(level::at(cutscene, 0));
    if (levelNo == 7) {
        level::show(level::at(cutscene, 1));
        invoke(&GetCutSceneLevel::Delay, 0.5f);
    }
}

void GetCutSceneLevel::Delay() { level::show(soundcutscene); }

// The menus may have hidden or locked the pointer; the skip button needs it.
void GetCutSceneLevel::update() {
    ms::Cursor::setVisible(true);
    ms::Cursor::setLocked(false);
}

using G = GetCutSceneLevel;
MS_REFLECT(GetCutSceneLevel, ms::Behaviour) {
    t.field("levelNo", &G::levelNo);
    t.field("cutscene", &G::cutscene);
    t.field("soundcutscene", &G::soundcutscene);
    t.op("Delay", &G::Delay);
}
