/*
 * Rebuilds the waypoint list from the scene at start, replacing whatever the reflected field held
 * before.
 */
#include "game/world/WaypointManager.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void WaypointManager::start() {
    Waypoints.clear();
    for (Waypoint* w : ms::engine().findObjectsOfType<Waypoint>()) Waypoints.emplace_back(w);
}

MS_REFLECT(WaypointManager, ms::Behaviour) { t.field("Waypoints", &WaypointManager::Waypoints); }
