#pragma once
// A level's target time and points, kept on the level object for the designers; nothing reads it.
#include "engine/core/Behaviour.h"

class LevelStats : public ms::Behaviour {
public:
    float time = 0;
    int pointsToWin = 0;
};
