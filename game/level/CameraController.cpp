/*
 * Turns the pointer's position, the movement axes and the scroll wheel into one camera shift per
 * frame. update works out a factor for each world axis, and MoveMe scales the factors by speed and
 * frame time and applies them. The flags that EnableControls sets decide which inputs count.
 */
#include "game/level/CameraController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"

namespace {
// -1 in the low border band, 1 in the high one, else 0.
float border(float p, float band, float size) {
    // With a band of 10 on a width of 1920, 5 gives -1, 1909 gives 0 and 1910 gives 1. A pointer
    // beyond the screen counts as in the band.
    if (p < band) return -1;
    if (p >= size - band) return 1;
    return 0;
}
// An idle axis leaves the border value in force. Otherwise the axis replaces it, or is added when
// combined: 1 and 1 give 2, double speed, while 1 and -1 cancel out.
float withAxis(float axis, float edge, bool combined) {
    if (axis == 0) return edge;
    return combined ? axis + edge : axis;
}
}  // namespace

void CameraController::update() {
    _mouseVehiclePosition = ms::Input::mousePosition();
    if (MoveEnabled) {
        _xMove = border(_mouseVehiclePosition.x, horizontalScrollArea, static_cast<float>(ms::Screen::width()));
        // The pointer's height on the screen drives world z, not y; height above the ground
        // belongs to the wheel.
        _zMove = border(_mouseVehiclePosition.y, verticalScrollArea, static_cast<float>(ms::Screen::height()));
        _xMove = withAxis(ms::Input::getAxis("Horizontal"), _xMove, CombinedMovement);
        _zMove = withAxis(ms::Input::getAxis("Vertical"), _zMove, CombinedMovement);
    } else {
        _xMove = _yMove = 0;
    }
    if (ZoomEnabled) {
        const float wheel = ms::Input::getAxis("Mouse ScrollWheel");
        // Only the wheel's direction is used, so the size of a notch does not change the speed.
        // Scrolling back raises the camera.
        _yMove = wheel < 0 ? 1.0f : wheel > 0 ? -1.0f : 0.0f;
    } else {
        _zMove = 0;
    }
    MoveMe(_xMove, _yMove, _zMove);
}

void CameraController::MoveMe(float x, float y, float z) {
    // Both ground axes use the horizontal speed. At speed 10 and a frame of 0.02 seconds a factor
    // of 1 moves 0.2 units.
    _moveVector =
        ms::Vec3(horizontalScrollSpeed * x, verticalScrollSpeed * y, horizontalScrollSpeed * z) * ms::deltaTime();
    // World space keeps a tilted camera at its height while it moves over the ground.
    transform()->translate(_moveVector, ms::Space::World);
}

void CameraController::EnableControls(bool _enable) { ZoomEnabled = MoveEnabled = CombinedMovement = _enable; }

using C = CameraController;
MS_REFLECT(CameraController, ms::Behaviour) {
    t.field("verticalScrollArea", &C::verticalScrollArea);
    t.field("horizontalScrollArea", &C::horizontalScrollArea);
    t.field("verticalScrollSpeed", &C::verticalScrollSpeed);
    t.field("horizontalScrollSpeed", &C::horizontalScrollSpeed);
    t.field("ZoomEnabled", &C::ZoomEnabled);
    t.field("MoveEnabled", &C::MoveEnabled);
    t.field("CombinedMovement", &C::CombinedMovement);
    t.field("_mouseVehiclePosition", &C::_mouseVehiclePosition);
    t.field("_moveVector", &C::_moveVector);
    t.field("_xMove", &C::_xMove);
    t.field("_yMove", &C::_yMove);
    t.field("_zMove", &C::_zMove);
    t.op("EnableControls", &C::EnableControls);
}
