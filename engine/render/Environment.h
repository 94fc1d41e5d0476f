#pragma once
// How a scene looks around its meshes: the sky's colours (its horizon is also the colour distant
// things fade into), the light every surface gets from all around, how far the fog reaches, and
// which directional light is the sun. A level carries one so that day, dusk, night, haze or fog
// are data; the one switched on last is the one drawn. Without one the renderer lights the scene
// by its first directional light and builds the sky from the camera's background.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Light.h"

namespace ms {

class Environment final : public Behaviour, public LiveListed {
public:
    Ref<Light> sun;  // none: the scene's first directional light
    Color skyZenith{0.14f, 0.23f, 0.36f, 1};
    Color skyHorizon{0.55f, 0.60f, 0.65f, 1};
    Color skyGround{0.35f, 0.33f, 0.30f, 1};
    Color ambient{0.16f, 0.16f, 0.16f, 1};
    float fogDistance = 0;  // metres at which fog is nearly whole; 0: the camera's far plane

    // The enabled environment on an active object that was switched on last, or null.
    static Environment* active();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ms
