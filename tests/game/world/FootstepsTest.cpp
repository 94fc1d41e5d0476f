// Footsteps: one step sound per stride over the ground, none in the air or for a jump across the level.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/runtime/Modules.h"
#include "game/world/Footsteps.h"

namespace {

TEST(Footsteps, OneStepPerStrideOnTheGroundOnly) {
    ms::Engine engine;
    ms::addPresentationModules(engine);
    auto* rec = new ms::RecordingAudioBackend();
    ms::AudioSystem::of(engine).setBackend(std::unique_ptr<ms::AudioBackend>(rec));
    ms::GameObject* walker = engine.createObject("Walker");
    ms::GameObject* feet = engine.createObject("FootstepSound", walker->transform());
    auto* source = feet->addComponent<ms::AudioSource>();
    source->playOnAwake = false;
    auto* steps = feet->addComponent<Footsteps>();
    steps->clip = ms::AudioClip::tone("footstep", 0.1f);
    auto walk = [&](float metres, float seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            walker->transform()->setPosition(walker->transform()->position() + ms::Vec3(0, 0, metres / frames));
            engine.runFrame(1.0 / 60);
        }
    };
    engine.runFrame(1.0 / 60);
    walk(4, 2);  // steps at 0.4, 1.2, 2.0, 2.8 and 3.6 m
    EXPECT_EQ(steps->steps(), 5);
    ASSERT_TRUE(rec->levels().count("footstep"));
    EXPECT_GT(rec->levels().at("footstep").peak, 0.05f);
    walk(0, 1);
    EXPECT_EQ(steps->steps(), 5);  // standing
    walk(60, 1.0f / 60);           // a respawn far away
    EXPECT_EQ(steps->steps(), 5);
    walk(0.3f, 0.5f);  // 4.3 m of ground in all, the next step due at 4.4
    EXPECT_EQ(steps->steps(), 5);
    // A character controller that has not touched the ground is in the air.
    walker->addComponent<ms::CharacterController>();
    walk(4, 2);
    EXPECT_EQ(steps->steps(), 5);
}

}  // namespace
