/*
 * Registers the consent screen and the preference manager for reflection.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerProgressTypes() {
    MS_REGISTER(ConsentScript);
    MS_REGISTER(playerPreferenceManagerScript);
}
