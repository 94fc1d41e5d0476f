#pragma once
// Moves, turns or scales its object along sine curves (bobbing pickups, swaying backdrops).
// Each entry drives one component of the pose: absolute entries set it to the start value plus
// the curve; relative ones add the curve's value every frame, so they go faster at higher frame
// rates, as the scenes were tuned.
#include <limits>
#include <vector>

#include "engine/core/Behaviour.h"

enum class SineAxis {
    NONE = 0,
    POSITION_X,
    POSITION_Y,
    POSITION_Z,
    ROTATION_X,
    ROTATION_Y,
    ROTATION_Z,
    SCALE_X,
    SCALE_Y,
    SCALE_Z
};

struct SineMovement {
    SineAxis axis = SineAxis::NONE;
    float amplitude = 0;
    float frequency = 0;  // the period, in seconds
    bool absolute = false;
    bool infinite = false;                             // folds the curve above zero
    float x = 0;                                       // phase offset, seconds
    float min = std::numeric_limits<float>::lowest();  // lower bound of the value; none unless set

    // The curve's value t seconds after the start.
    float valueAt(float t) const;
};

class SmoothSineMovement : public ms::Behaviour {
public:
    std::vector<SineMovement> movements;
    bool dirty = false;
    float bias = 0;
    float posX = 0, posY = 0, posZ = 0;
    float rotX = 0, rotY = 0, rotZ = 0;
    float scaleX = 1, scaleY = 1, scaleZ = 1;

protected:
    void start() override;
    void update() override;

private:
    void apply(const SineMovement& m, float v);
};
