/*
 * Describes three behaviours to the reflection system; only the scaler runs code, copying
 * particlesScale into oldScale the first time it is enabled.
 */
#include "game/world/Inert.h"

#include "engine/reflect/Reflect.h"

void EffectsParticleSystemScaler::onEnable() {
    if (done_) return;
    done_ = true;
    oldScale = particlesScale;
}

MS_REFLECT(touchsmoothslider, ms::Behaviour) {}
MS_REFLECT(ObjectSpawner, ms::Behaviour) {}
MS_REFLECT(EffectsParticleSystemScaler, ms::Behaviour) {
    t.field("particlesScale", &EffectsParticleSystemScaler::particlesScale);
    t.field("oldScale", &EffectsParticleSystemScaler::oldScale);
}
