/*
 * Declares a light as a behaviour with plain public settings, directional unless told otherwise,
 * and a static accessor for the list of lights.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"

namespace ms {

enum class LightType { Directional, Point, Spot };

class Light final : public Behaviour, public LiveListed {
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;

    static const std::vector<Light*>& all();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ms
