#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerWorldTypes() {
    MS_REGISTER(DestroyTimer);
}
