#pragma once
// Removes its object `timer` seconds after it is first enabled (effects, shells, wrecks).
#include "engine/core/Behaviour.h"

class DestroyTimer : public ms::Behaviour {
public:
    float timer = 0;

protected:
    void onEnable() override;

private:
    bool scheduled_ = false;
};
