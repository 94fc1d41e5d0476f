#pragma once
// Camera shake: jitters its object in x and y for a while.
#include "engine/core/Behaviour.h"

class ShakeObject : public ms::Behaviour {
public:
    float shakeTimer = 0;
    float shakeAmount = 0;

    void ShakeCamera(float shakePower, float shakeDuration);

protected:
    void update() override;
};
