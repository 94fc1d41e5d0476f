#pragma once
// Cycles which of its children (the weapons) is shown. The last eleven children are never
// chosen, only kept hidden.
#include "engine/core/Behaviour.h"

class weaponswitch : public ms::Behaviour {
public:
    int selectedweapon = 0;
    bool tru = false;  // a switch asked for, taken in the next frame

    void SwitchWeapon();

protected:
    void awake() override;
    void update() override;

private:
    void selectWeapon();
};
