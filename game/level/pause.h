#pragma once
// A plain pause button: silence and frozen time. Where <unistd.h> is seen, name it `class pause`.
#include "engine/core/Behaviour.h"

class pause : public ms::Behaviour {
public:
    void PauseButton();
};
