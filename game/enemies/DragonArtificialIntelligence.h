#pragma once
// The dragon: hunts the player's current form over the navigation mesh; while the player is
// inside its attack volume it halts, keeps turning to the player and switches its attack on.
// While it is near, the robot's camera pulls back so that the whole dragon sits in the middle of
// the view, clear of the controls and read-outs round the screen's edges.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace ms {
class Animator;
class NavAgent;
class AudioSource;
class FollowCamera;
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

    // The part of the screen, in fractions of its width and height from the lower left, where
    // the fighting dragon is kept: the HUD's buttons and read-outs lie outside it at every size.
    static constexpr float kFrameLeft = 0.18f, kFrameRight = 0.82f, kFrameBottom = 0.49f, kFrameTop = 0.72f;
    static constexpr float kMaxZoom = 3.2f;
    static constexpr float kFrameReach = 30;  // metres from the followed form
    // The camera zoom at which the dragon's body fits the frame (kMaxZoom when none does).
    float framingZoom() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void frame();
    void releaseCamera();
    ms::Ref<ms::Animator> animator_;
    ms::Ref<ms::FollowCamera> framed_;  // the camera pulled back for the fight
    bool enabledOnce_ = false;
};
