#pragma once
// A camera rig that follows a target from behind and above, easing towards its place so that
// quick turns do not jerk the view. The vehicle and flight kits each have one.
#include "engine/core/Behaviour.h"

namespace ms {

class FollowCamera : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 7;         // metres behind the target
    float height = 2.5f;        // metres above it
    float lookHeight = 1;       // the point looked at, above the target's origin
    float followSharpness = 6;  // per second: how fast the rig closes the gap (0: fixed to the target)
    bool followPitch = false;   // follow the target's full rotation, not only its heading

    // Puts the rig in its place at once (after a teleport or a change of form).
    void Snap();
    Vec3 desiredPosition() const;

protected:
    void onEnable() override { Snap(); }
    void lateUpdate() override;
};

// The car's camera.
class VehicleCamera final : public FollowCamera {
public:
    VehicleCamera() { distance = 6; height = 2.2f; lookHeight = 0.8f; }
};

// The jet's camera: it banks and climbs with the jet.
class FlightCamera final : public FollowCamera {
public:
    FlightCamera() { distance = 12; height = 3; lookHeight = 0.5f; followPitch = true; followSharpness = 4; }
};

}  // namespace ms
