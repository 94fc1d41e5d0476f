#pragma once
// Turns a vehicle model's wheels as the vehicle moves: every node whose name starts with "Wheel"
// rolls with the distance driven, and the wheels ahead of the model's middle steer into the turn
// (the angle that gives the vehicle's turning rate at its speed). Put it on the vehicle's root;
// it poses the first model renderer beneath it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/MeshRenderer.h"

namespace ms {

class Model;

class WheelPoser final : public Behaviour {
public:
    float radius = 0.36f;  // metres
    float maxSteer = 35;   // degrees either way

    float rollAngle() const { return roll_; }
    float steerAngle() const { return steer_; }

protected:
    void start() override;
    void lateUpdate() override;

private:
    void findWheels(const Model& m);
    ModelRendererBeneath renderer_;
    const Model* model_ = nullptr;
    std::vector<int> wheels_;
    std::vector<bool> front_;
    float wheelBase_ = 0;
    Vec3 lastPosition_{0};
    float lastYaw_ = 0, roll_ = 0, steer_ = 0;
    bool started_ = false;
};

}  // namespace ms
