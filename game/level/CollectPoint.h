#pragma once
// A point the player collects by walking into it; it counts towards the current stage.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

class CollectPoint : public ms::Behaviour {
public:
    std::shared_ptr<ms::AudioClip> audio;

    void onTriggerEnter(ms::Collider* other) override;
};
