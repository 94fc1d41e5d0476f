#pragma once
// Gathers the scene's path markers when it starts; kept for the level layouts that carry it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/enemies/Waypoint.h"

class WaypointManager : public ms::Behaviour {
public:
    std::vector<ms::Ref<Waypoint>> Waypoints;

protected:
    void start() override;
};
