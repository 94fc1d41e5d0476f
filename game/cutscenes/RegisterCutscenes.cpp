#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerCutscenesTypes() {
    // The cutscene sequencers are listed here.
}
