/*
 * Works out wheel roll and steering from how far the transform moved and turned since the previous
 * late update, with no driver input involved. lateUpdate rescans the nodes through findWheels when
 * the renderer's model changes, then updates both angles and writes them to the wheel nodes.
 */
#include "engine/render/WheelPoser.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"

namespace ms {

MS_REFLECT(WheelPoser, Behaviour) {
    t.field("radius", &WheelPoser::radius);
    t.field("maxSteer", &WheelPoser::maxSteer);
}

void WheelPoser::findWheels(const Model& m) {
    model_ = &m;
    wheels_.clear();
    front_.clear();
    std::vector<Mat4> world;
    m.nodeMatrices(world);
    const float middle = (m.boundsMin.z + m.boundsMax.z) * 0.5f;
    float frontZ = 0, rearZ = 0;
    int fronts = 0, rears = 0;
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        if (m.nodes[i].name.rfind("Wheel", 0) != 0) continue;
        const float z = world[i][3].z;
        wheels_.push_back(static_cast<int>(i));
        front_.push_back(z > middle);
        (z > middle ? frontZ : rearZ) += z;
        ++(z > middle ? fronts : rears);
    }
    // Mean front z minus mean rear z: fronts at 1.4 and rears at -1.2 give 2.6. Zero, when either
    // group is missing, keeps the steering target at 0.
    wheelBase_ = fronts && rears ? frontZ / static_cast<float>(fronts) - rearZ / static_cast<float>(rears) : 0;
}

void WheelPoser::start() {
    lastPosition_ = transform()->position();
    lastYaw_ = transform()->eulerAngles().y;
    started_ = true;
}

void WheelPoser::lateUpdate() {
    const float dt = deltaTime();
    MeshRenderer* r = renderer_.find(transform());
    if (!r || dt <= 0) return;
    if (!started_) start();
    if (r->model.get() != model_) findWheels(*r->model);
    const Vec3 p = transform()->position();
    const float yaw = transform()->eulerAngles().y;
    const float ahead = glm::dot(p - lastPosition_, transform()->forward());
    const float turned = deltaAngle(lastYaw_, yaw);
    // Stored before the speed test, so a teleport is skipped once and the next frame measures from
    // the new place.
    lastPosition_ = p;
    lastYaw_ = yaw;
    const float speed = ahead / dt;
    if (std::fabs(speed) > 40) return;  // a teleport (a respawn, a change of form) drives nothing
    // Distance over radius is the angle in radians: 0.36 m on a 0.36 m wheel is 1 radian, about
    // 57.3 degrees. The floor of 0.01 prevents division by zero.
    roll_ = deltaAngle(0, roll_ + glm::degrees(ahead / std::max(radius, 0.01f)));
    // Steady turning on a wheel base L at speed v by a rate w needs tan(steer) = L w / v.
    float target = 0;
    // Near standstill the division by speed would give wild angles, so the wheels straighten
    // instead.
    if (std::fabs(speed) > 0.5f && wheelBase_ > 0)
        target = glm::degrees(std::atan(wheelBase_ * glm::radians(turned / dt) / speed));
    target = std::clamp(target, -maxSteer, maxSteer);
    // Easing by elapsed time keeps the response alike at different frame rates; at 1/60 s a step
    // closes about 18% of the gap.
    steer_ += (target - steer_) * (1 - std::exp(-12 * dt));
    for (size_t i = 0; i < wheels_.size(); ++i)
        r->setNodeRotation(wheels_[i], quatFromEuler({roll_, front_[i] ? steer_ : 0.f, 0}));
}

}  // namespace ms
