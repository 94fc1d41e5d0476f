/*
 * Keeps the player's counters, settings and robot choice in the settings store; nothing is cached
 * here, so each getter reads the store afresh. Integer counters grow through addInt(), while
 * settings are overwritten. The progress functions reach the purse through `instance`, which
 * awake() claims, whereas the robot functions are static and work without a manager. Counters and
 * settings take their keys from member strings, so changing such a string points its accessors at
 * another stored entry.
 */
#include "game/progress/playerPreferenceManagerScript.h"

#include "engine/reflect/Reflect.h"
#include "game/Shown.h"

using ms::SettingsStore;

ms::Ref<playerPreferenceManagerScript> playerPreferenceManagerScript::instance;

using game::store;

namespace progress {

// The purse is the totalGolds entry; totalCoins is a separate counter that the progress functions
// leave alone.
void addCoins(int n) {
    if (auto pref = playerPreferenceManagerScript::instance) pref->SetTotalGolds(n);
}

int coins() {
    auto pref = playerPreferenceManagerScript::instance;
    return pref ? pref->GetTotalGolds() : 0;
}

}  // namespace progress

void playerPreferenceManagerScript::awake() {
    // The first manager keeps the role while it lives; once it is gone the reference reads null
    // and the next one to awake takes over.
    if (!instance) instance = this;
    // Every new manager tops an empty purse up, so a player who spent down to 0 gets 200 again.
    if (GetTotalGolds() == 0) store().setInt(totalGolds, 200);
}

// Adds `a` to the stored number, taking a missing entry as 0, and returns the new total. There is
// no lower limit: 30 with a = -50 stores -20, so a caller that spends must check the balance
// first.
int playerPreferenceManagerScript::addInt(const std::string& key, int a) {
    int v = store().getInt(key, 0) + a;
    store().setInt(key, v);
    return v;
}

bool playerPreferenceManagerScript::OwnsRobot(int robot) {
    if (robot == 0) return true;
    // The range test comes first, so -1 or 9 is turned down without a look at the store; robot 3
    // reads "v3", and only the value 1 counts as owned.
    return robot > 0 && robot <= 8 && store().getInt("v" + std::to_string(robot), 0) == 1;
}

// Ownership is checked at the time of reading: with "VehicleIndex" at a locked 5 and an owned
// robot 2 as last owned the result is 2, and it becomes 5 as soon as "v5" holds 1. A missing
// "VehicleIndex" reads 0, which is owned, so the second key is then not consulted.
int playerPreferenceManagerScript::ChosenRobot() {
    for (const char* key : {"VehicleIndex", kLastOwnedRobotKey})
        if (const int v = store().getInt(key, 0); OwnsRobot(v)) return v;
    return 0;
}

void playerPreferenceManagerScript::StoreRobotChoice(int robot) {
    store().setInt("VehicleIndex", robot);
    // A locked robot leaves the last owned entry alone, which gives ChosenRobot() something to
    // fall back on.
    if (OwnsRobot(robot)) store().setInt(kLastOwnedRobotKey, robot);
}

int playerPreferenceManagerScript::GetTotalGolds() { return store().getInt(totalGolds, 0); }
// Takes an amount, not a new balance: SetTotalGolds(200) on a purse of 50 leaves 250.
void playerPreferenceManagerScript::SetTotalGolds(int a) { addInt(totalGolds, a); }
int playerPreferenceManagerScript::GettotalHealth() { return store().getInt(totalHealth, 0); }
void playerPreferenceManagerScript::SettotalHealth(int a) { addInt(totalHealth, a); }
int playerPreferenceManagerScript::GetTotalLevels() { return store().getInt(totalLevel, 0); }
void playerPreferenceManagerScript::SetTotalLevels(int a) { addInt(totalLevel, a); }
int playerPreferenceManagerScript::GetTotalCoins() { return store().getInt(totalCoins, 0); }
// Score follows coins in both directions: a = 30 raises both by 30, and a = -30 lowers both.
void playerPreferenceManagerScript::SetTotalCoins(int a) {
    addInt(totalCoins, a);
    addInt(totalScore, a);
}
int playerPreferenceManagerScript::GetTotalScore() { return store().getInt(totalScore, 0); }
void playerPreferenceManagerScript::SetTotalScore(int a) { addInt(totalScore, a); }
int playerPreferenceManagerScript::GetTotalPlatinum() { return store().getInt(totalPlatinum, 0); }
void playerPreferenceManagerScript::SetTotalPlatinum(int a) { addInt(totalPlatinum, a); }
int playerPreferenceManagerScript::GetTotalDeaths() { return store().getInt(totalDeaths, 0); }
void playerPreferenceManagerScript::SetTotalDeaths(int a) { addInt(totalDeaths, a); }
float playerPreferenceManagerScript::GetSlideValue() { return store().getFloat(slidevalue, 0.0f); }
// Adds like the integer counters, but in float, which addInt() does not handle: 0.5 stored and a =
// 0.25 gives 0.75.
void playerPreferenceManagerScript::SetSlideValue(float a) {
    store().setFloat(slidevalue, store().getFloat(slidevalue, 0.0f) + a);
}
int playerPreferenceManagerScript::GetTimesPLayed() { return store().getInt(timesPlayedString, 0); }
void playerPreferenceManagerScript::SetTimesPlayed() { addInt(timesPlayedString, 1); }

// From here on a setter replaces the stored value, so the last call wins, and a getter cannot tell
// an unset entry from a stored 0.
int playerPreferenceManagerScript::GetpistolSelectIndex() { return store().getInt(pistolSelectIndex, 0); }
void playerPreferenceManagerScript::SetpistolSelectIndex(int a) { store().setInt(pistolSelectIndex, a); }
int playerPreferenceManagerScript::GetheavySelectIndex() { return store().getInt(heavySelectIndex, 0); }
void playerPreferenceManagerScript::SetheavySelectIndex(int a) { store().setInt(heavySelectIndex, a); }
int playerPreferenceManagerScript::GetexHeavySelectIndex() { return store().getInt(exHeavySelectIndex, 0); }
void playerPreferenceManagerScript::SetexHeavySelectIndex(int a) { store().setInt(exHeavySelectIndex, a); }
int playerPreferenceManagerScript::getInput() { return store().getInt(InputType, 0); }
void playerPreferenceManagerScript::setInput(int input) { store().setInt(InputType, input); }
int playerPreferenceManagerScript::getTouchSensitivity() { return store().getInt(TouchSensitivity, 0); }
void playerPreferenceManagerScript::setTouchSensitivity(int input) { store().setInt(TouchSensitivity, input); }
int playerPreferenceManagerScript::getGyroSensitivity() { return store().getInt(GyroSensitivity, 0); }
void playerPreferenceManagerScript::setGyroSensitivity(int input) { store().setInt(GyroSensitivity, input); }
float playerPreferenceManagerScript::getMusicSensitivity() { return store().getFloat(MusicSensitivity, 0.0f); }
void playerPreferenceManagerScript::setMusicSensitivity(float input) { store().setFloat(MusicSensitivity, input); }
float playerPreferenceManagerScript::getSoundSensitivity() { return store().getFloat(SoundSensitivity, 0.0f); }
void playerPreferenceManagerScript::setSoundSensitivity(float input) { store().setFloat(SoundSensitivity, input); }

using P = playerPreferenceManagerScript;
MS_REFLECT(playerPreferenceManagerScript, ms::Behaviour) {
    t.field("timesPlayedString", &P::timesPlayedString);
    t.field("pistolSelectIndex", &P::pistolSelectIndex);
    t.field("heavySelectIndex", &P::heavySelectIndex);
    t.field("exHeavySelectIndex", &P::exHeavySelectIndex);
    t.field("totalCoins", &P::totalCoins);
    t.field("totalGolds", &P::totalGolds);
    t.field("totalHealth", &P::totalHealth);
    t.field("totalDeaths", &P::totalDeaths);
    t.field("totalScore", &P::totalScore);
    t.field("totalPlatinum", &P::totalPlatinum);
    t.field("totalLevel", &P::totalLevel);
    t.field("slidevalue", &P::slidevalue);
    t.field("InputType", &P::InputType);
    t.field("TouchSensitivity", &P::TouchSensitivity);
    t.field("GyroSensitivity", &P::GyroSensitivity);
    t.field("MusicSensitivity", &P::MusicSensitivity);
    t.field("SoundSensitivity", &P::SoundSensitivity);

    // Operations are known by these strings, so a renamed method must keep its old string, odd
    // spelling included, for callers that look it up by name. The static robot functions are not
    // listed.
    t.op("GetTotalGolds", &P::GetTotalGolds);
    t.op("SetTotalGolds", &P::SetTotalGolds);
    t.op("GettotalHealth", &P::GettotalHealth);
    t.op("SettotalHealth", &P::SettotalHealth);
    t.op("GetTotalLevels", &P::GetTotalLevels);
    t.op("SetTotalLevels", &P::SetTotalLevels);
    t.op("GetTotalCoins", &P::GetTotalCoins);
    t.op("SetTotalCoins", &P::SetTotalCoins);
    t.op("GetTotalScore", &P::GetTotalScore);
    t.op("SetTotalScore", &P::SetTotalScore);
    t.op("GetTotalPlatinum", &P::GetTotalPlatinum);
    t.op("SetTotalPlatinum", &P::SetTotalPlatinum);
    t.op("GetTotalDeaths", &P::GetTotalDeaths);
    t.op("SetTotalDeaths", &P::SetTotalDeaths);
    t.op("GetSlideValue", &P::GetSlideValue);
    t.op("SetSlideValue", &P::SetSlideValue);
    t.op("GetTimesPLayed", &P::GetTimesPLayed);
    t.op("SetTimesPlayed", &P::SetTimesPlayed);
    t.op("GetpistolSelectIndex", &P::GetpistolSelectIndex);
    t.op("SetpistolSelectIndex", &P::SetpistolSelectIndex);
    t.op("GetheavySelectIndex", &P::GetheavySelectIndex);
    t.op("SetheavySelectIndex", &P::SetheavySelectIndex);
    t.op("GetexHeavySelectIndex", &P::GetexHeavySelectIndex);
    t.op("SetexHeavySelectIndex", &P::SetexHeavySelectIndex);
    t.op("getInput", &P::getInput);
    t.op("setInput", &P::setInput);
    t.op("getTouchSensitivity", &P::getTouchSensitivity);
    t.op("setTouchSensitivity", &P::setTouchSensitivity);
    t.op("getGyroSensitivity", &P::getGyroSensitivity);
    t.op("setGyroSensitivity", &P::setGyroSensitivity);
    t.op("getMusicSensitivity", &P::getMusicSensitivity);
    t.op("setMusicSensitivity", &P::setMusicSensitivity);
    t.op("getSoundSensitivity", &P::getSoundSensitivity);
    t.op("setSoundSensitivity", &P::setSoundSensitivity);
}
