#pragma once
// The laser beam's hit volume.
#include "engine/core/Behaviour.h"

class LaserDestroyer : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider* other) override;
};
