#pragma once
// An orbit camera around a holder object: drag with either pointer button to turn, scroll to
// zoom. The top-left corner stays free for the buttons drawn there.
#include "engine/core/Behaviour.h"

class CameraHolder : public ms::Behaviour {
public:
    ms::Ref<ms::Transform> Holder;
    float currDistance = 0;
    float xRotate = 0, yRotate = 0;
    float yMinLimit = 0, yMaxLimit = 0;
    float prevDistance = 0;
    float x = 0, y = 0;  // horizontal and vertical angles, degrees

    // Wraps once into -360..360, then clamps to min..max.
    static float ClampAngle(float angle, float min, float max);

protected:
    void start() override;
    void lateUpdate() override;

private:
    void place();
};
