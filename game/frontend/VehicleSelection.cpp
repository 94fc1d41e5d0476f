#include "game/frontend/VehicleSelection.h"

#include "engine/reflect/Reflect.h"
#include "game/progress/playerPreferenceManagerScript.h"

ms::Ref<VehicleSelection> VehicleSelection::instance;

void VehicleSelection::awake() { instance = this; }

void VehicleSelection::UpdateCoins() {
    auto pref = playerPreferenceManagerScript::instance;
    if (!pref) return;
    const std::string coins = std::to_string(pref->GetTotalGolds());
    for (auto& t : coinsText)
        if (t) t->text = coins;
}

MS_REFLECT(VehicleSelection, ms::Behaviour) {
    t.field("coinsText", &VehicleSelection::coinsText);
    t.op("UpdateCoins", &VehicleSelection::UpdateCoins);
}
