#include "game/enemies/DragonArtificialIntelligence.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(DragonArtificialIntelligence, ms::Behaviour) {
    t.field("Navigator", &DragonArtificialIntelligence::Navigator);
    t.field("NotFoundPlayer", &DragonArtificialIntelligence::NotFoundPlayer);
    t.field("missileai", &DragonArtificialIntelligence::missileai);
    t.field("flyingsound", &DragonArtificialIntelligence::flyingsound);
    t.field("wingsup", &DragonArtificialIntelligence::wingsup);
    t.op("Dragonwingsup", &DragonArtificialIntelligence::Dragonwingsup);
}

void DragonArtificialIntelligence::Dragonwingsup() {
    if (flyingsound && wingsup) flyingsound->playOneShot(wingsup);
}
