/*
 * Keeps enabled environments in a list in the order they were switched on; active picks the latest
 * one whose object is active.
 */
#include "engine/render/Environment.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"

namespace ms {

namespace {
std::vector<Environment*>& live() {
    static std::vector<Environment*> v;
    return v;
}
}  // namespace

Environment* Environment::active() {
    const auto& v = live();
    // Searched from the back: with A then B switched on, B is returned, and A again once B is
    // disabled.
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

void Environment::onEnable() { live().push_back(this); }
void Environment::onDisable() { std::erase(live(), this); }

MS_REFLECT(Environment, Behaviour) {
    t.field("sun", &Environment::sun);
    t.field("skyZenith", &Environment::skyZenith);
    t.field("skyHorizon", &Environment::skyHorizon);
    t.field("skyGround", &Environment::skyGround);
    t.field("ambient", &Environment::ambient);
    t.field("fogDistance", &Environment::fogDistance);
}

}  // namespace ms
