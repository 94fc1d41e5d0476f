#pragma once
// Moves a camera over the scene when the pointer reaches a screen border, with the movement
// axes, and up or down with the scroll wheel.
#include "engine/core/Behaviour.h"

class CameraController : public ms::Behaviour {
public:
    float verticalScrollArea = 10, horizontalScrollArea = 10;    // pixels
    float verticalScrollSpeed = 10, horizontalScrollSpeed = 10;  // units per second
    bool ZoomEnabled = true, MoveEnabled = true, CombinedMovement = true;
    ms::Vec2 _mouseVehiclePosition{0};
    ms::Vec3 _moveVector{0};
    float _xMove = 0, _yMove = 0, _zMove = 0;

    void EnableControls(bool _enable);
    void MoveMe(float x, float y, float z);

protected:
    void update() override;
};
