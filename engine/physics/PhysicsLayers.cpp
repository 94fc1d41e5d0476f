/*
 * Switches off collisions between the layer pairs a scene lists when the object awakes, and on
 * destruction switches back on only the pairs it recorded in applied_ as its own doing, all
 * through the current PhysicsWorld and without effect if there is none.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_RECORD(LayerPair) {
    t.field("a", &LayerPair::a);
    t.field("b", &LayerPair::b);
}

MS_REFLECT(PhysicsLayers, Behaviour) { t.field("ignore", &PhysicsLayers::ignore); }

void PhysicsLayers::awake() {
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) return;
    for (const LayerPair& p : ignore) {
        if (p.a < 0 || p.a >= kLayerCount || p.b < 0 || p.b >= kLayerCount) {
            debugLog("PhysicsLayers on '" + gameObject()->name() + "': layer pair (" + std::to_string(p.a) + ", " +
                     std::to_string(p.b) + ") is outside 0 to " + std::to_string(kLayerCount - 1));
            continue;
        }
        if (world->getIgnoreLayerCollision(p.a, p.b)) continue;  // someone else's rule; leave it theirs
        world->ignoreLayerCollision(p.a, p.b);
        // A repeat such as (2, 1) after (1, 2) is skipped above, since the world's rule is
        // symmetric.
        applied_.push_back(p);
    }
}

void PhysicsLayers::onDestroy() {
    PhysicsWorld* world = PhysicsWorld::current();
    if (world)
        for (const LayerPair& p : applied_) world->ignoreLayerCollision(p.a, p.b, false);
    applied_.clear();
}

}  // namespace ms
