#pragma once
// Behaviours that some scenes carry but that do nothing in play.
#include "engine/core/Behaviour.h"

class touchsmoothslider : public ms::Behaviour {};

class ObjectSpawner : public ms::Behaviour {};

class EffectsParticleSystemScaler : public ms::Behaviour {
public:
    float particlesScale = 1;
    float oldScale = 0;

protected:
    void onEnable() override;

private:
    bool done_ = false;
};
