#pragma once
// Markers for laying out levels: path and patrol points hide themselves in play, and DrawGizmos
// shows a coloured sphere in the level-layout view only.
#include "engine/core/Behaviour.h"

class Waypoint : public ms::Behaviour {
protected:
    void onEnable() override;

private:
    bool enabledOnce_ = false;
};

class DrawGizmos : public ms::Behaviour {
public:
    ms::Color color{0, 1, 0, 1};
    float size = 1;
};
