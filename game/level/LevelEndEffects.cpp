/*
 * Shows end-of-level decoration taken from lists set in the scene, choosing the entry by a stored
 * level number or at random. LevelcompleteReward reads the key "CurrentLevel" and
 * TotalKilledImages the key "Level", so the two can work from different numbers.
 * LevelCompletedEffects hides its objects in start, so its show methods must be called after that
 * or their result is hidden again.
 */
#include "game/level/LevelEndEffects.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "game/level/Show.h"

void LevelcompleteReward::onEnable() {
    levelNo = ms::SettingsStore::current().getInt("CurrentLevel");
    ms::debugLog("Level " + std::to_string(levelNo));
    // Clears the picture of an earlier enabling, so that two never show together.
    level::setShown(completereward, false);
    int picture = -1;
    switch (levelNo) {
        case 2: picture = 0; break;
        case 4: picture = 1; break;
        case 5: picture = 2; break;
        case 6: picture = 3; break;
        case 7: picture = 4; break;
        case 8: picture = 5; break;
        // Levels without a reward, such as 3, leave here with the pictures hidden and rewardpanel
        // in whatever state it had.
        default: return;
    }
    level::show(rewardpanel);
    level::show(level::at(completereward, picture));
}

ms::Ref<LevelCompletedEffects> LevelCompletedEffects::instance;

void LevelCompletedEffects::awake() {
    // The first object to wake keeps the slot; a later one does not replace it.
    if (!instance) instance = this;
}

void LevelCompletedEffects::start() {
    level::setShown(GoodEffect, false);
    level::hide(LevelCompleted);
    // The upper bound is exclusive, so three effects give 0, 1 or 2. An empty list takes 0 without
    // drawing from an empty range.
    ran = GoodEffect.empty() ? 0 : ms::engine().random().range(0, static_cast<int>(GoodEffect.size()));
}

void LevelCompletedEffects::showEffect() {
    ms::debugLog("Random " + std::to_string(ran));
    level::show(level::at(GoodEffect, ran));
}

void LevelCompletedEffects::ShowCompleteEffect() { level::show(LevelCompleted); }

void TotalKilledImages::start() {
    levelvalue = ms::SettingsStore::current().getInt("Level");
    int picture = -1;
    // Levels two apart share a picture: 0 and 2 use the first, 5 and 7 the fourth. Other values
    // keep the sprite the image already has.
    switch (levelvalue) {
        case 0:
        case 2: picture = 0; break;
        case 1:
        case 3: picture = 1; break;
        case 4:
        case 6: picture = 2; break;
        case 5:
        case 7: picture = 3; break;
        default: return;
    }
    if (auto* image = getComponent<ms::Image>())
        if (auto sprite = level::at(totalKilled, picture)) image->sprite = sprite;
}

void hidecoineffect::onEnable() { level::show(cashtext); }
// Switches off the whole object, not just the text, so the next switch-on runs onEnable and shows
// cashtext again.
void hidecoineffect::hidecoin() { gameObject()->setActive(false); }

MS_REFLECT(LevelcompleteReward, ms::Behaviour) {
    t.field("completereward", &LevelcompleteReward::completereward);
    t.field("rewardpanel", &LevelcompleteReward::rewardpanel);
    t.field("levelNo", &LevelcompleteReward::levelNo);
}
MS_REFLECT(LevelCompletedEffects, ms::Behaviour) {
    t.field("GoodEffect", &LevelCompletedEffects::GoodEffect);
    t.field("LevelCompleted", &LevelCompletedEffects::LevelCompleted);
    t.field("ran", &LevelCompletedEffects::ran);
    t.op("showEffect", &LevelCompletedEffects::showEffect);
    t.op("ShowCompleteEffect", &LevelCompletedEffects::ShowCompleteEffect);
}
MS_REFLECT(TotalKilledImages, ms::Behaviour) {
    t.field("totalKilled", &TotalKilledImages::totalKilled);
    t.field("levelvalue", &TotalKilledImages::levelvalue);
}
MS_REFLECT(hidecoineffect, ms::Behaviour) {
    t.field("cashtext", &hidecoineffect::cashtext);
    t.op("hidecoin", &hidecoineffect::hidecoin);
}
