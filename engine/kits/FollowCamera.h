#pragma once
// A camera rig that follows a target from behind and above, easing towards its place so that
// quick turns do not jerk the view. It keeps in front of walls and props between it and the
// target (a ray and a sphere as wide as the lens, cast from the target), and can zoom in and out
// (an animator's events call ZoomTo). The vehicle and flight kits each have one.
#include <vector>

#include "engine/core/Behaviour.h"

namespace ms {

class FollowCamera : public Behaviour {
public:
    // Half the width of the view's near plane, about: the room the lens needs beside a wall.
    static constexpr float kLensRadius = 0.35f;
    Ref<Transform> target;
    // Followed in place of `target`: the first of these that is shown (a form with several bodies).
    std::vector<Ref<Transform>> targets;
    float distance = 7;         // metres behind the target
    float height = 2.5f;        // metres above it
    float lookHeight = 1;       // the point looked at, above the target's origin
    float followSharpness = 6;  // per second: how fast the rig closes the gap (0: fixed to the target)
    bool followPitch = false;   // follow the target's full rotation, not only its heading
    bool avoidWalls = true;     // pull in before a solid collider between the target and the rig
    float wallMargin = 0.4f;    // metres kept in front of such a wall
    float zoomSharpness = 3;    // per second, towards the zoom asked for

    // Puts the rig in its place at once (after a teleport or a change of form).
    void Snap();
    // Scales the distance and height (1 is the rig's own, below 1 closer), eased in.
    void ZoomTo(float factor);
    Vec3 desiredPosition() const;
    Transform* followed() const;
    float zoom() const { return zoom_; }

protected:
    void onEnable() override { Snap(); }
    void lateUpdate() override;

private:
    Vec3 lookPoint(const Transform& t) const;
    Vec3 clearOfWalls(const Transform& t, const Vec3& wanted) const;
    float zoom_ = 1, zoomTarget_ = 1;
};

// The car's camera.
class VehicleCamera final : public FollowCamera {
public:
    VehicleCamera() {
        distance = 6;
        height = 2.2f;
        lookHeight = 0.8f;
    }
};

// The jet's camera: it banks and climbs with the jet.
class FlightCamera final : public FollowCamera {
public:
    FlightCamera() {
        distance = 12;
        height = 3;
        lookHeight = 0.5f;
        followPitch = true;
        followSharpness = 4;
    }
};

}  // namespace ms
