#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerFrontendTypes() {
    MS_REGISTER(AdsManager);
    MS_REGISTER(VehicleSelection);
}
