/*
 * Swings the camera around the target by the frame's horizontal pointer movement while the main
 * button or a touch is held.
 */
#include "game/level/OrbitcameraRotation.h"

#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"

void OrbitcameraRotation::update() {
    if (!cameraObj || !target) return;
    if (!ms::Input::getMouseButton(0) && ms::Input::touchCount() == 0) return;
    // With speed 3, a pointer movement of 2 turns the camera 6 degrees.
    cameraObj->transform()->rotateAround(target->transform()->position(), ms::kUp,
                                         ms::Input::getAxis("Mouse X") * speed);
}

MS_REFLECT(OrbitcameraRotation, ms::Behaviour) {
    t.field("cameraObj", &OrbitcameraRotation::cameraObj);
    t.field("target", &OrbitcameraRotation::target);
    t.field("speed", &OrbitcameraRotation::speed);
}
