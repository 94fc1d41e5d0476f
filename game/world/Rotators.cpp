/*
 * Small movers that change only their own transform, once per update. The plain spinners and the
 * slider multiply a rate by the frame time, Rotator adds a turn read from a curve, and
 * TireRotation copies the rotation of another object.
 */
#include "game/world/Rotators.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

void Rotation::update() { transform()->rotate(ms::kUp, speed * ms::deltaTime(), ms::Space::World); }

// The minus sign reverses the turn: at the default 500, a frame of 0.02 s gives -10 degrees.
void Rotation1::update() { transform()->rotate(ms::kForward, -speed * ms::deltaTime(), ms::Space::World); }

void RotationX::update() { transform()->rotate(ms::kRight, speed * ms::deltaTime(), ms::Space::Self); }

void Rotator::update() {
    time += ms::deltaTime();
    const float yaw = transform()->eulerAngles().y;
    // The curve gives a turn to add, not an angle to face: a value of 0.5 with a speed of 4 takes
    // the yaw from 10 to 12.
    transform()->setEulerAngles({0, yaw + curve.evaluate(time) * speed, 0});
}

void TireRotation::update() {
    // With no tire set, the rotation is left as it is.
    if (tire) transform()->setRotation(tire->transform()->rotation());
}

void NewBehaviourScript::update() { transform()->translate(ms::kRight * speed * ms::deltaTime(), ms::Space::Self); }

MS_REFLECT(Rotation, ms::Behaviour) { t.field("speed", &Rotation::speed); }
MS_REFLECT(Rotation1, ms::Behaviour) { t.field("speed", &Rotation1::speed); }
MS_REFLECT(RotationX, ms::Behaviour) { t.field("speed", &RotationX::speed); }
MS_REFLECT(Rotator, ms::Behaviour) {
    t.field("curve", &Rotator::curve);
    t.field("speed", &Rotator::speed);
    t.field("time", &Rotator::time);
}
MS_REFLECT(TireRotation, ms::Behaviour) { t.field("tire", &TireRotation::tire); }
MS_REFLECT(NewBehaviourScript, ms::Behaviour) { t.field("speed", &NewBehaviourScript::speed); }
