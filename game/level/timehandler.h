#pragma once
// A countdown that starts over at five seconds whenever it runs out.
#include "engine/core/Behaviour.h"

class timehandler : public ms::Behaviour {
public:
    float timeLeft = 0;

protected:
    void update() override;
};
