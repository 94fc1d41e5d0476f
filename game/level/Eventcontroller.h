#pragma once
// Receives animation events that need no handling, so that the clips can keep them.
#include "engine/core/Behaviour.h"

class Eventcontroller : public ms::Behaviour {
public:
    void Dragonwingsup() {}
};
