#pragma once
// A blast that pushes every body near it once, then goes after 3 seconds.
#include "engine/core/Behaviour.h"

class DestroyBlastEnemies : public ms::Behaviour {
public:
    float radius = 5;
    float power = 10;
    void Destroy();

protected:
    void onEnable() override;

private:
    bool fired_ = false;
};
