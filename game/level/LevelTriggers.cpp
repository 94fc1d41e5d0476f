/*
 * Keeps the covers over powers and transformations in step with the stored level and unlock keys.
 * awake reads the level index that start and RobotPower compare against, so it has to run first.
 * RobotPower both reads and writes the unlock keys, while StoreAsReached fills them in ahead of a
 * level load. The remaining operations show notices, play a delayed voice clip, or set the
 * engine-wide time scale and volume.
 */
#include "game/level/LevelTriggers.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/level/Show.h"

ms::Ref<LevelTriggers> LevelTriggers::Instance;

void LevelTriggers::awake() {
    Instance = this;
    level = ms::SettingsStore::current().getInt("CurrentLevel", 0);
}

void LevelTriggers::start() {
    RobotPower();
    // Before `::` C++ looks only for namespaces, types and templates, so `level::` is the
    // namespace although a member has the same name. With the default of 4, levels 0 to 3 keep the
    // car cover and level 4 drops it.
    level::setShown(carTransformation, level < carTransformationLevel);
    level::setShown(jetTransformation, level < jetTransformationLevel);
}

namespace {
// The power keys, and the level index whose loading unlocks each.
const char* const kKeys[4] = {"p", "p1", "p2", "p3"};
// Entry i here, kKeys[i] and powers[i] belong together, so the three must keep the same order.
const int kUnlockLevel[4] = {5, 6, 8, 9};
}  // namespace

// The comparison is strict: for index 8 it sets "p" and "p1" but leaves "p2", which RobotPower
// sets when level 8 itself starts.
void LevelTriggers::StoreAsReached(int levelIndex) {
    auto& store = ms::SettingsStore::current();
    for (int i = 0; i < 4; ++i)
        if (kUnlockLevel[i] < levelIndex && store.getInt(kKeys[i], 0) != 1) store.setInt(kKeys[i], 1);
    if (store.getInt("UnlockedLevels", 0) < levelIndex) store.setInt("UnlockedLevels", levelIndex);
}

// Shows every cover first, then hides those already unlocked, so a repeated call gives the same
// picture. A new unlock needs an exact match: level 7 adds none, and relies on the keys stored
// earlier for levels 5 and 6.
void LevelTriggers::RobotPower() {
    auto& store = ms::SettingsStore::current();
    level::setShown(powers, true);
    for (int i = 0; i < 4; ++i)
        if (store.getInt(kKeys[i], 0) == 1) level::hide(level::at(powers, i));
    for (int i = 0; i < 4; ++i) {
        if (level != kUnlockLevel[i]) continue;
        store.setInt(kKeys[i], 1);
        level::hide(level::at(powers, i));
    }
}

void LevelTriggers::playsound() { invoke(&LevelTriggers::VoiceOverSOunds, 0.6f); }

void LevelTriggers::VoiceOverSOunds() {
    if (RobotvoiceoverSOunds.empty()) return;
    // The result is used as an index unchecked, so this relies on range leaving out its upper
    // bound. The empty list has already returned above.
    int i = ms::engine().random().range(0, static_cast<int>(RobotvoiceoverSOunds.size()));
    if (voiceAudiosource && RobotvoiceoverSOunds[i]) voiceAudiosource->playOneShot(RobotvoiceoverSOunds[i]);
}

// Numbers 1 to 4 are powers, 5 and 6 the transformations. Another number still opens the notice,
// with its text left as it was.
void LevelTriggers::UnlockBtn(int num) {
    level::show(unlockinfobtn);
    const char* text = nullptr;
    switch (num) {
        case 1: text = "Fireball Power will be Unlocked at level 5"; break;
        case 2: text = "Stomp Power will be Unlocked at level 6"; break;
        case 3: text = "Laser Power will be Unlocked at level 9"; break;
        case 4: text = "Kick Power will be Unlocked at level 10"; break;
        case 5: text = "Car Transformation will be Unlocked at level 4"; break;
        case 6: text = "Jet Transformation will be Unlocked at level 8"; break;
        default: break;
    }
    if (text && unlockinfobtntext) unlockinfobtntext->text = text;
}

void LevelTriggers::LevelFailed() {
    ms::AudioListener::setVolume(0);
    ms::engine().setTimeScale(0);
}

void LevelTriggers::Stoptime() { ms::engine().setTimeScale(0); }
// Restores the time scale only; the volume that LevelFailed set to 0 stays as it is.
void LevelTriggers::CancelVideo() { ms::engine().setTimeScale(1); }

using LT = LevelTriggers;
MS_REFLECT(LevelTriggers, ms::Behaviour) {
    t.field("level", &LT::level);
    t.field("carTransformation", &LT::carTransformation);
    t.field("jetTransformation", &LT::jetTransformation);
    t.field("carTransformationLevel", &LT::carTransformationLevel);
    t.field("jetTransformationLevel", &LT::jetTransformationLevel);
    t.field("powers", &LT::powers);
    t.field("voiceAudiosource", &LT::voiceAudiosource);
    t.field("RobotvoiceoverSOunds", &LT::RobotvoiceoverSOunds);
    t.field("unlockinfobtn", &LT::unlockinfobtn);
    t.field("unlockinfobtntext", &LT::unlockinfobtntext);
    t.op("playsound", &LT::playsound);
    t.op("VoiceOverSOunds", &LT::VoiceOverSOunds);
    t.op("UnlockBtn", &LT::UnlockBtn);
    t.op("LevelFailed", &LT::LevelFailed);
    t.op("Stoptime", &LT::Stoptime);
    t.op("CancelVideo", &LT::CancelVideo);
    t.op("RobotPower", &LT::RobotPower);
}
