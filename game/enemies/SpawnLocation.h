#pragma once
// The index of the spawn point an enemy came from; its death reports it.
#include "engine/core/Behaviour.h"

class SpawnLocation : public ms::Behaviour {
public:
    int spawnIndex = 0;
    int GetIndex() { return spawnIndex; }
    void SetIndex(int index) { spawnIndex = index; }
};

// The spawn index of the object's SpawnLocation, 0 when it has none.
int spawnIndexOf(const ms::GameObject& go);
