#pragma once
// The robot-selection screen. For now it only refreshes its coin displays; the shop and skin
// choice build on this class.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class VehicleSelection : public ms::Behaviour {
public:
    static ms::Ref<VehicleSelection> instance;

    std::vector<ms::Ref<ms::Text>> coinsText;   // every coin display of the robot panel

    // Rewrites every coin display from the stored balance.
    void UpdateCoins();

protected:
    void awake() override;
};
