/*
 * Holds a car's health together with the scene objects and templates its death uses;
 * ReduceEnemyHealth is the entry point for damage, and Dead closes it after the first lethal hit.
 */
#pragma once
// Health of an armed enemy car; reached through its weapon-kit adapter.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/ui/Slider.h"

namespace ms {
class BoxCollider;
class AudioSource;
}  // namespace ms

class MuscleCarHealthFunctionality : public ms::Behaviour {
public:
    float EnemyHealth = 0;
    ms::Ref<ms::GameObject> HealthCanvas;
    ms::Ref<ms::Slider> HealthSlider;
    // Only the first two entries are spawned, and only for objects not tagged Vehicle.
    std::vector<std::shared_ptr<ms::Template>> BlastObject;
    ms::Ref<ms::GameObject> BlastLocation;
    ms::Ref<ms::BoxCollider> TriggerCollider;
    ms::Ref<ms::BoxCollider> BodyCollider;
    bool RobotEnemy = false;
    ms::Ref<ms::AudioSource> audioSource;
    std::shared_ptr<ms::AudioClip> BlastSound;
    // Spawned only when the object is tagged Vehicle.
    std::shared_ptr<ms::Template> DestroyedCar;
    bool Dead = false, once = false, onceDead = false;

    void ReduceEnemyHealth(float damage);

protected:
    void onEnable() override;

private:
    bool enabledOnce_ = false;
};
