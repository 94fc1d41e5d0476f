/*
 * Picks the environment in force by walking the live list from its end and taking the first entry
 * that is active and enabled. The enable and disable hooks maintain that list; reflection exposes
 * the settings by name.
 */
#include "engine/render/Environment.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

Environment* Environment::active() {
    const auto& v = liveObjects<Environment>();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void Environment::onEnable() { listLive(this); }
void Environment::onDisable() { unlistLive(this); }

MS_REFLECT(Environment, Behaviour) {
    t.field("sun", &Environment::sun);
    t.field("skyZenith", &Environment::skyZenith);
    t.field("skyHorizon", &Environment::skyHorizon);
    t.field("skyGround", &Environment::skyGround);
    t.field("ambient", &Environment::ambient);
    t.field("fogDistance", &Environment::fogDistance);
}

}  // namespace ms
