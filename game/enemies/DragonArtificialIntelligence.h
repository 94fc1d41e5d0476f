#pragma once
// The dragon's hunting and attack switching: the parts its health uses. Its movement comes with
// the dragon's own behaviour.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace ms { class NavAgent; class AudioSource; }

class DragonArtificialIntelligence : public ms::Behaviour {
public:
    ms::Ref<ms::NavAgent> Navigator;
    bool NotFoundPlayer = true;
    ms::Ref<ms::GameObject> missileai;
    ms::Ref<ms::AudioSource> flyingsound;
    std::shared_ptr<ms::AudioClip> wingsup;

    void Dragonwingsup();
};
