#include "game/player/Pantherpunch.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

namespace {

// Strikes a target the panther's blows hurt; false for anything else.
bool strike(ms::GameObject& go) {
    using combat::Health;
    if (go.compareTag("Enemy")) return combat::hurt(go, Health::Robot, 100) || combat::hurt(go, Health::Turret, 50);
    if (go.compareTag("Vehicle")) return combat::hurt(go, Health::Vehicle, 100);
    if (go.compareTag("VehicleAi")) return combat::hurt(go, Health::AiVehicle, 50);
    return false;
}

}  // namespace

void Pantherpunch::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    // An enemy with several colliders would otherwise take a blow for each of them.
    if (std::find(struck_.begin(), struck_.end(), go->id()) != struck_.end()) return;
    ms::Transform* at = other->transform();
    if (!strike(*go)) return;
    // Recorded only after a strike that landed; an object without a matching component gets
    // neither an entry nor a spark.
    struck_.push_back(go->id());
    combat::spawn(effect, at->position(), at->rotation());
}

MS_REFLECT(Pantherpunch, ms::Behaviour) { t.field("effect", &Pantherpunch::effect); }
