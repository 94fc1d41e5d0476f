#pragma once
// One level's start point, time limit and objective: stages, each closed by reaching a count.
// Closing the last stage sends the win signal 2.5 seconds later.
#include <vector>

#include "engine/core/Behaviour.h"

class LevelStatistics : public ms::Behaviour {
public:
    std::vector<int> NumberOfEnemies;                  // count that closes each stage
    std::vector<ms::Ref<ms::GameObject>> Checkpoints;  // one stage object per stage
    int NumberOfCheckpoints = 0;
    int NumberOfenemies = 0;  // the total the screen shows
    float TimeToComplete = 0;
    ms::Ref<ms::Transform> playerposition;

    void UpdateKillCount();
    void StartCheckpoint();
    void UpdateCheckpoint();
    void SendWinSignal();

    // ---- run-time state
    int CurrentCheckpoint = 0;
    int EnemyKillCountIterator = 0;
    int CurrentEnemyArrayIterator = 0;
};
