/*
 * Sends a civilian from one path point to the next, moving on when it meets a waypoint trigger
 * rather than by measuring distance. headFor picks the target and marks its destination as
 * pending, and update hands it to the agent once the agent stands on the navigation mesh. A hit
 * goes through GetDamage to a timed run, or to die when no health is left.
 */
#include "game/enemies/CiviliansAI.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(CiviliansAI, ms::Behaviour) {
    t.field("destroyPoints", &CiviliansAI::destroyPoints);
    t.field("isDead", &CiviliansAI::isDead);
    t.field("agent", &CiviliansAI::agent);
    t.field("rb", &CiviliansAI::rb);
    t.field("myAnim", &CiviliansAI::myAnim);
    t.field("path", &CiviliansAI::path);
    t.field("startingPoint", &CiviliansAI::startingPoint);
    t.field("points", &CiviliansAI::points);
    t.field("counter", &CiviliansAI::counter);
    t.field("target", &CiviliansAI::target);
    t.op("GetDamage", &CiviliansAI::GetDamage);
    t.op("Run", &CiviliansAI::Run);
}

void CiviliansAI::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    points.clear();
    if (path)
        for (int i = 0; i < path->childCount(); ++i) points.push_back(path->child(i));
    headFor(startingPoint);
}

void CiviliansAI::headFor(int index) {
    counter = index;
    // A starting point past the end of the path is taken as its first point.
    if (counter < 0 || counter >= static_cast<int>(points.size())) counter = 0;
    target = points.empty() ? nullptr : points[static_cast<size_t>(counter)].get();
    pendingDestination_ = target != nullptr;
    // Tries at once, so an agent already on the mesh need not wait for the next frame.
    update();
}

void CiviliansAI::update() {
    if (!pendingDestination_ || !target || !agent || !agent->isOnNavMesh()) return;
    agent->setDestination(target->position());
    pendingDestination_ = false;
}

void CiviliansAI::onTriggerEnter(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("waypoint")) return;
    // With four points, 2 leads to 3 and 3 leads back to 0.
    headFor(counter + 1 >= static_cast<int>(points.size()) ? 0 : counter + 1);
}

void CiviliansAI::GetDamage() {
    if (health_ > 0) Run();
    else die();
}

void CiviliansAI::Run() { startRoutine(flee()); }

ms::Routine CiviliansAI::flee() {
    if (myAnim) myAnim->setBool("isRun", true);
    // The agent stands still for 0.8 s, moves at speed 6 for the remaining 5.2 s, then drops to 2.
    if (agent) agent->isStopped = true;
    co_await ms::seconds(0.8f);
    if (agent) {
        agent->isStopped = false;
        agent->speed = 6;
    }
    co_await ms::seconds(6.0f - 0.8f);
    if (myAnim) myAnim->setBool("isRun", false);
    if (agent) agent->speed = 2;
}

void CiviliansAI::die() {
    // Once only, so that hits on a dying civilian pay nothing more.
    if (isDead) return;
    isDead = true;
    combat::reward(destroyPoints);
    if (rb) ms::destroy(rb.get());
    if (agent) agent->isStopped = true;
    if (myAnim) myAnim->setTrigger("Dead");
    // The delay leaves the Dead animation 2.5 s to play.
    ms::destroy(gameObject(), 2.5f);
}
