#pragma once
// A civilian: walks the points of its path in a loop, and runs for a few seconds when hit.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/TriggerTags.h"

namespace ms {
class Animator;
class NavAgent;
class RigidBody;
}  // namespace ms

class CiviliansAI : public ms::Behaviour, public ms::TriggerTags {
public:
    int destroyPoints = 0;
    bool isDead = false;
    ms::Ref<ms::NavAgent> agent;
    ms::Ref<ms::RigidBody> rb;
    ms::Ref<ms::Animator> myAnim;

    ms::Ref<ms::Transform> path;
    int startingPoint = 0;
    std::vector<ms::Ref<ms::Transform>> points;
    int counter = 0;
    ms::Ref<ms::Transform> target;

    void GetDamage();
    void Run();
    float currentHealth() const { return health_; }

    void onTriggerEnter(ms::Collider* other) override;
    void triggerTags(ms::TagSet& tags) const override { tags.add("waypoint"); }

protected:
    void onEnable() override;
    void update() override;

private:
    void headFor(int index);
    bool enabledOnce_ = false;
    // The destination still to be handed to the agent: a level's walkable ground is built after
    // its civilians are switched on, and an agent off the mesh takes no destination.
    bool pendingDestination_ = false;
    ms::Routine flee();
    void die();
    float health_ = 100;  // nothing lowers it: a hit always makes the civilian run
};
