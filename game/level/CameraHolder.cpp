/*
 * Holds a camera at a distance from its holder, on angles the pointer changes. start takes the
 * angles from the present rotation, lateUpdate changes angles and distance from input, and place
 * rebuilds the whole transform from them. The transform is rewritten only during a drag or after a
 * change of distance.
 */
#include "game/level/CameraHolder.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"

namespace {
// Desktop screens report no density; phones above 200 dots per inch scale the free corner.
constexpr float kScreenDpi = 0;
}  // namespace

float CameraHolder::ClampAngle(float angle, float min, float max) {
    // 370 becomes 10 before the clamp. Raising the upper limit to at least the lower one matters
    // because std::clamp is undefined for crossed limits.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, min, std::max(min, max));
}

void CameraHolder::start() {
    const ms::Vec3 e = transform()->eulerAngles();
    // The letters are crossed: x turns about the vertical axis and y tilts. Starting from the
    // present rotation keeps the first drag from jumping.
    x = e.y;
    y = e.x;
}

void CameraHolder::place() {
    const ms::Quat rotation = ms::quatFromEuler({y, x, 0});
    transform()->setRotation(rotation);
    // The offset is turned with the camera, so it sits behind the holder and looks at it. Without
    // a holder it circles the world origin.
    transform()->setPosition(rotation * ms::Vec3(0, 0, -currDistance) + (Holder ? Holder->position() : ms::Vec3(0)));
}

void CameraHolder::lateUpdate() {
    if (currDistance < 2) currDistance = 2;
    currDistance += ms::Input::getAxis("Mouse ScrollWheel") * -20;

    if (Holder && (ms::Input::getMouseButton(0) || ms::Input::getMouseButton(1))) {
        const float r = kScreenDpi < 200 ? 1.0f : kScreenDpi / 200;
        const ms::Vec2 pointer = ms::Input::mousePosition();
        // Subtracting from the height measures from the top edge. The return also leaves
        // prevDistance alone, so a zoom made here is placed later.
        if (pointer.x < 380 * r && ms::Screen::height() - pointer.y < 250 * r) return;
        ms::Cursor::setVisible(false);
        ms::Cursor::setLocked(true);
        x += ms::Input::getAxis("Mouse X") * xRotate * 0.02f;
        y -= ms::Input::getAxis("Mouse Y") * yRotate * 0.02f;
        y = ClampAngle(y, yMinLimit, yMaxLimit);
        place();
    } else {
        ms::Cursor::setVisible(true);
        ms::Cursor::setLocked(false);
    }
    // prevDistance defaults to 0, below the minimum of 2, so the camera is normally placed without
    // waiting for a drag.
    if (prevDistance != currDistance) {
        prevDistance = currDistance;
        place();
    }
}

using H = CameraHolder;
MS_REFLECT(CameraHolder, ms::Behaviour) {
    t.field("Holder", &H::Holder);
    t.field("currDistance", &H::currDistance);
    t.field("xRotate", &H::xRotate);
    t.field("yRotate", &H::yRotate);
    t.field("yMinLimit", &H::yMinLimit);
    t.field("yMaxLimit", &H::yMaxLimit);
    t.field("prevDistance", &H::prevDistance);
    t.field("x", &H::x);
    t.field("y", &H::y);
}
