/*
 * Turns single kill counts into stages and, after the last stage, into a win. UpdateKillCount
 * fills the current stage's count and on reaching it calls UpdateCheckpoint, which swaps the stage
 * objects or books SendWinSignal. That stores the win and starts UIManager's win sequence. The
 * stage and the entry of NumberOfEnemies have separate indices, which advance together on this
 * path.
 */
#include "game/level/LevelStatistics.h"

#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/level/Show.h"
#include "game/level/UIManager.h"
#include "game/progress/playerPreferenceManagerScript.h"

void LevelStatistics::UpdateKillCount() {
    // After the last stage has closed, counts change nothing.
    if (CurrentCheckpoint >= NumberOfCheckpoints) return;
    if (CurrentEnemyArrayIterator < 0 || CurrentEnemyArrayIterator >= static_cast<int>(NumberOfEnemies.size())) return;
    EnemyKillCountIterator += 1;
    // With entries 3 and 5, the third call closes stage 0 and the eighth closes stage 1. An entry
    // of 0 still takes one call, as the count rises first.
    if (EnemyKillCountIterator >= NumberOfEnemies[CurrentEnemyArrayIterator]) {
        EnemyKillCountIterator = 0;
        CurrentEnemyArrayIterator += 1;
        UpdateCheckpoint();
    }
}

void LevelStatistics::StartCheckpoint() { level::show(level::at(Checkpoints, CurrentCheckpoint)); }

void LevelStatistics::UpdateCheckpoint() {
    // The last stage object stays up.
    if (CurrentCheckpoint != static_cast<int>(Checkpoints.size()) - 1)
        level::hide(level::at(Checkpoints, CurrentCheckpoint));
    CurrentCheckpoint += 1;
    // With two stages, CurrentCheckpoint going from 1 to 2 ends the level. UpdateKillCount then
    // returns early, so later kills cannot book a second win.
    if (CurrentCheckpoint < NumberOfCheckpoints) level::show(level::at(Checkpoints, CurrentCheckpoint));
    else invoke(&LevelStatistics::SendWinSignal, 2.5f);
}

void LevelStatistics::SendWinSignal() {
    ms::StoreTransaction win;  // the level won and its coins are saved together
    if (auto pref = playerPreferenceManagerScript::instance) {
        pref->SetTotalLevels(1);
        pref->SetTotalGolds(500);
    }
    if (auto ui = UIManager::instance) ui->LevelCompletewait();
}

using L = LevelStatistics;
MS_REFLECT(LevelStatistics, ms::Behaviour) {
    t.field("NumberOfEnemies", &L::NumberOfEnemies);
    t.field("Checkpoints", &L::Checkpoints);
    t.field("NumberOfCheckpoints", &L::NumberOfCheckpoints);
    t.field("NumberOfenemies", &L::NumberOfenemies);
    t.field("TimeToComplete", &L::TimeToComplete);
    t.field("playerposition", &L::playerposition);
    t.field("CurrentCheckpoint", &L::CurrentCheckpoint);
    t.field("EnemyKillCountIterator", &L::EnemyKillCountIterator);
    t.field("CurrentEnemyArrayIterator", &L::CurrentEnemyArrayIterator);
    t.op("UpdateKillCount", &L::UpdateKillCount);
    t.op("StartCheckpoint", &L::StartCheckpoint);
    t.op("UpdateCheckpoint", &L::UpdateCheckpoint);
    t.op("SendWinSignal", &L::SendWinSignal);
}
