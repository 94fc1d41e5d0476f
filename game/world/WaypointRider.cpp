/*
 * Steps an object from one child of a path object to the next on the fixed tick and destroys it
 * once it reaches the last. start() looks the path up by name, fixedUpdate() moves and picks the
 * next child, and turnTowards() eases the heading after each move.
 */
#include "game/world/WaypointRider.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void WaypointRider::start() {
    if (auto* w = ms::engine().find("Waypoints")) _waypoints = w->transform();
}

void WaypointRider::turnTowards(const ms::Vec3& direction) {
    if (glm::length(direction) <= 0) return;
    auto* t = transform();
    // Each call closes half of the angle that is left, so a 90 degree turn leaves 45, then 22.5.
    t->setRotation(glm::slerp(t->rotation(), ms::lookRotation(glm::normalize(direction)), 0.5f));
}

void WaypointRider::fixedUpdate() {
    if (!_waypoints || _targetWaypoint < 0 || _targetWaypoint >= _waypoints->childCount()) return;
    auto* t = transform();
    const ms::Vec3 to = _waypoints->child(_targetWaypoint)->position() - t->position();
    // Arrival within 0.1 also keeps a zero-length vector out of the normalize below.
    if (glm::length(to) < 0.1f) {
        if (_targetWaypoint + 1 < _waypoints->childCount()) {
            ++_targetWaypoint;
            turnTowards(_waypoints->child(_targetWaypoint)->position() - t->position());
        } else {
            ms::destroy(gameObject());
        }
        return;
    }
    const ms::Vec3 dir = glm::normalize(to);
    // A fast rider stops on the marker instead of stepping over it and back for ever.
    const float step = std::min(movementSpeed * ms::engine().fixedDeltaTime(), glm::length(to));
    t->setPosition(t->position() + dir * step);
    turnTowards(dir);
}

MS_REFLECT(WaypointRider, ms::Behaviour) {
    t.field("movementSpeed", &WaypointRider::movementSpeed);
    t.field("_waypoints", &WaypointRider::_waypoints);
    t.field("_targetWaypoint", &WaypointRider::_targetWaypoint);
}
