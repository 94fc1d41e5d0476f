#pragma once
// Which layers pass through each other, set by a scene: pairs listed here are ignored by the
// physics world from the time the object is made until it is removed (then they collide again).
// A scene puts one on an object of its own, so its shots, say, do not collide with one another.
#include <vector>

#include "engine/core/Behaviour.h"

namespace ms {

struct LayerPair {
    int a = 0;
    int b = 0;
};

class PhysicsLayers final : public Behaviour {
public:
    std::vector<LayerPair> ignore;

protected:
    void awake() override;
    void onDestroy() override;

private:
    std::vector<LayerPair> applied_;  // the pairs this object turned off, and only those
};

}  // namespace ms
