/*
 * Lists lights with the engine while they are enabled and registers their type names and fields
 * for access by name.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

// A reference, not a snapshot, so switching lights on or off while looping over it can disturb the
// loop.
const std::vector<Light*>& Light::all() { return liveObjects<Light>(); }
void Light::onEnable() { listLive(this); }
void Light::onDisable() { unlistLive(this); }

MS_ENUM(LightType, {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot});

MS_REFLECT(Light, Behaviour) {
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
}

}  // namespace ms
