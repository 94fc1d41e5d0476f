/*
 * Measures the horizontal distance moved between late updates, adds it to travelled_ and plays the
 * clip when a full stride has built up.
 */
#include "game/world/Footsteps.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(Footsteps, ms::Behaviour) {
    t.field("clip", &Footsteps::clip);
    t.field("stride", &Footsteps::stride);
    t.field("volume", &Footsteps::volume);
}

void Footsteps::start() {
    last_ = transform()->position();
    travelled_ = stride * 0.5f;
    started_ = true;
}

void Footsteps::lateUpdate() {
    const float dt = ms::deltaTime();
    if (dt <= 0) return;
    if (!started_) start();
    ms::Vec3 moved = transform()->position() - last_;
    // Stored before the early returns below, so distance covered in the air or in a jump across
    // the level is discarded and not counted on the next frame.
    last_ = transform()->position();
    moved.y = 0;
    const float distance = glm::length(moved);
    // The limit is a speed: with a frame of 0.02 s, a move of more than 0.6 is ignored.
    if (distance / dt > 30) return;
    if (auto* cc = getComponentInParent<ms::CharacterController>(); cc && !cc->isGrounded()) return;
    travelled_ += distance;
    if (stride <= 0 || travelled_ < stride) return;
    // The remainder carries over: with a stride of 0.8, 0.9 travelled leaves 0.1. A frame that
    // covers several strides still counts as one step.
    travelled_ = std::fmod(travelled_, stride);
    ++steps_;
    if (auto* source = getComponent<ms::AudioSource>(); source && clip) source->playOneShot(clip, volume);
}
