/*
 * Walks an object through offsets from the local position stored in awake. Enabling restarts it at
 * the first point with the second as target; update steps towards the target and sets the
 * animator's Forward.
 */
#include "game/cutscenes/ShotPath.h"

#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void ShotPath::awake() {
    home_ = transform()->localPosition();
    if (!animator) animator = getComponent<ms::Animator>();
}

void ShotPath::onEnable() {
    next_ = 0;
    if (!points.empty()) transform()->setLocalPosition(home_ + points[0]);
    next_ = points.size() > 1 ? 1 : 0;
}

void ShotPath::update() {
    const int n = static_cast<int>(points.size());
    bool moving = n > 1 && next_ < n && speed > 0;
    if (moving) {
        ms::Vec3 at = transform()->localPosition();
        ms::Vec3 goal = home_ + points[next_];
        ms::Vec3 to = goal - at;
        float step = speed * ms::engine().deltaTime();
        float dist = glm::length(to);
        // Landing on the goal prevents overshoot and a division by zero below: at speed 2 and 0.1
        // s the step is 0.2, so a remaining 0.15 snaps.
        if (dist <= step) {
            transform()->setLocalPosition(goal);
            ++next_;
            // Without loop, next_ stays at n, which makes moving false from the next update on.
            if (next_ >= n && loop) next_ = 0;
        } else {
            transform()->setLocalPosition(at + to / dist * step);
        }
        // A tiny or vertical move has no usable heading, so the old yaw stays.
        if (faceMovement && dist > 1e-4f && (to.x * to.x + to.z * to.z) > 1e-8f) {
            float yaw = glm::degrees(std::atan2(to.x, to.z));
            transform()->setLocalEulerAngles(ms::Vec3(0, yaw, 0));
        }
    }
    if (animator) animator->setFloat("Forward", moving ? 1.0f : 0.0f);
}

MS_REFLECT(ShotPath, ms::Behaviour) {
    t.field("points", &ShotPath::points);
    t.field("speed", &ShotPath::speed);
    t.field("loop", &ShotPath::loop);
    t.field("faceMovement", &ShotPath::faceMovement);
    t.field("animator", &ShotPath::animator);
}
