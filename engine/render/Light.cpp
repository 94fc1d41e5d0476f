#include "engine/render/Light.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

namespace ms {

namespace {
std::vector<Light*>& live() {
    static std::vector<Light*> v;
    return v;
}
}  // namespace

const std::vector<Light*>& Light::all() { return live(); }
void Light::onEnable() { live().push_back(this); }
void Light::onDisable() { std::erase(live(), this); }

MS_ENUM(LightType, {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot});

MS_REFLECT(Light, Behaviour) {
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
}

}  // namespace ms
