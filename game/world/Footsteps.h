#pragma once
// Plays `clip` on this object's audio source at each step of the character it belongs to: once
// every `stride` metres it moves over the ground, half a stride in first (when the walking legs
// first reach out), never while a character controller above it is in the air, and never for a
// jump across the level (a respawn, a change of form).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

class Footsteps : public ms::Behaviour {
public:
    std::shared_ptr<ms::AudioClip> clip;
    float stride = 0.8f;  // metres between steps
    float volume = 1;     // scale of each step's sound

    int steps() const { return steps_; }

protected:
    void start() override;
    void lateUpdate() override;

private:
    ms::Vec3 last_{0};
    float travelled_ = 0;
    int steps_ = 0;
    bool started_ = false;
};
