/*
 * Opens level buttons from stored progress on the first enable, then turns a click into a stored
 * level and two timed calls: one shows the loading panel, the other changes scene.
 */
#include "game/frontend/LevelSelectionCustom.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/frontend/MenuCommon.h"

void LevelSelectionCustom::onEnable() {
    if (once_) return;
    once_ = true;
    UnlockLevels();
}

void LevelSelectionCustom::UnlockLevels() {
    for (auto& b : levels)
        if (b) b->interactable = false;
    unlockLevels = frontend::store().getInt("UnlockLevel", 0);
    // A negative value leaves every button closed; 0 opens the first and 2 opens three.
    if (unlockLevels < 0) return;
    for (int i = 0; i <= unlockLevels && i < static_cast<int>(levels.size()); ++i)
        if (auto& b = levels[static_cast<size_t>(i)]) b->interactable = true;
}

// Reapplied each frame, so a time scale set elsewhere does not last here.
void LevelSelectionCustom::update() { ms::engine().setTimeScale(1); }

void LevelSelectionCustom::ClickEvents(int name) {
    if (name >= 0 && name <= 14) {
        frontend::click(*this, ClickSound);
        frontend::store().setInt("Level", name);
    }
    // Both delays count from the click, so the panel appears about 2.4 seconds before the scene
    // load.
    invoke(&LevelSelectionCustom::loading, 0.1f);
    invoke(&LevelSelectionCustom::NextLevel, 2.5f);
}

void LevelSelectionCustom::loading() { frontend::show(loding); }

void LevelSelectionCustom::NextLevel() { ms::engine().loadScene("GameScene"); }

MS_REFLECT(LevelSelectionCustom, ms::Behaviour) {
    using L = LevelSelectionCustom;
    t.field("ClickSound", &L::ClickSound);
    t.field("levels", &L::levels);
    t.field("unlockLevels", &L::unlockLevels);
    t.field("loding", &L::loding);
    t.op("ClickEvents", &L::ClickEvents);
    t.op("UnlockLevels", &L::UnlockLevels);
    t.op("loading", &L::loading);
    t.op("NextLevel", &L::NextLevel);
}
