#pragma once
// The dragon: hunts the player's current form over the navigation mesh; while the player is
// inside its attack volume it halts, keeps turning to the player and switches its attack on.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace ms {
class Animator;
class NavAgent;
class AudioSource;
}  // namespace ms

class DragonArtificialIntelligence : public ms::Behaviour {
public:
    ms::Ref<ms::NavAgent> Navigator;
    bool NotFoundPlayer = true;
    ms::Ref<ms::GameObject> missileai;
    ms::Ref<ms::AudioSource> flyingsound;
    std::shared_ptr<ms::AudioClip> wingsup;

    // Animation event of the wing beat.
    void Dragonwingsup();

    void onTriggerEnter(ms::Collider* other) override;
    void onTriggerStay(ms::Collider* other) override;
    void onTriggerExit(ms::Collider* other) override;

protected:
    void onEnable() override;
    void update() override;

private:
    ms::Ref<ms::Animator> animator_;
    bool enabledOnce_ = false;
};
