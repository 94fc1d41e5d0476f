#pragma once
// Turns a camera around a target, about the world's up axis, while the player drags.
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

class OrbitcameraRotation : public ms::Behaviour {
public:
    ms::Ref<ms::Camera> cameraObj;
    ms::Ref<ms::GameObject> target;
    float speed = 3;  // degrees per unit of horizontal pointer movement

protected:
    void update() override;
};
