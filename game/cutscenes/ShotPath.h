#pragma once
// Walks a cutscene actor through its marks: from the first point (relative to where the actor
// stands in the scene) to the last at `speed` metres per second, facing the way it goes, and
// drives the walk of its animator. It starts again from the first mark each time its shot is
// shown; with `loop` it goes round for as long as the shot lasts.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"

class ShotPath : public ms::Behaviour {
public:
    std::vector<ms::Vec3> points;  // local offsets from the actor's place in the scene
    float speed = 2;
    bool loop = false;
    bool faceMovement = true;
    ms::Ref<ms::Animator> animator;  // its "Forward" follows the pace; the actor's own by default

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    ms::Vec3 home_{0};
    int next_ = 0;
};
