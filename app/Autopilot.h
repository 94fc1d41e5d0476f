#pragma once
// The autopilot: plays a level the way a player would, through the virtual stick and the
// interface's buttons only. It reads the scene to choose where to go, never touches enemies or
// counters directly.
#include "engine/core/Engine.h"

namespace ms::app {

class Autopilot {
public:
    explicit Autopilot(Engine& engine) : engine_(engine) {}
    void frame();

private:
    Engine& engine_;
};

}  // namespace ms::app
