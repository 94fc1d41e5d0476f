#pragma once
// Things that spin or slide on their own: props, wheels, fans, signs.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Curve.h"

// About the world's vertical axis, `speed` degrees per second.
class Rotation : public ms::Behaviour {
public:
    float speed = 0;

protected:
    void update() override;
};

// About the world's Z axis, the other way round: `speed` degrees per second.
class Rotation1 : public ms::Behaviour {
public:
    float speed = 500;

protected:
    void update() override;
};

// About its own X axis, `speed` degrees per second.
class RotationX : public ms::Behaviour {
public:
    float speed = 0;

protected:
    void update() override;
};

// Yaw driven by a curve over time; pitch and roll are held at 0.
class Rotator : public ms::Behaviour {
public:
    ms::Curve curve;
    float speed = 0;
    float time = 0;

protected:
    void update() override;
};

// Follows another object's world rotation (a wheel drawn apart from the body that turns it).
class TireRotation : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> tire;

protected:
    void update() override;
};

// Slides along its own X axis, `speed` metres per second.
class NewBehaviourScript : public ms::Behaviour {
public:
    float speed = 0;

protected:
    void update() override;
};
