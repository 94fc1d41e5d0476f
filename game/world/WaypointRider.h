#pragma once
// Rides along the children of the scene's "Waypoints" object, in order, and goes away at the end
// of the path (birds, boats, background traffic).
#include "engine/core/Behaviour.h"

class WaypointRider : public ms::Behaviour {
public:
    float movementSpeed = 3;
    ms::Ref<ms::Transform> _waypoints;
    int _targetWaypoint = 0;

protected:
    void start() override;
    void fixedUpdate() override;

private:
    void turnTowards(const ms::Vec3& direction);
};
