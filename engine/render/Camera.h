#pragma once
// A camera. Perspective with a vertical fieldOfView in degrees, or orthographic with half the
// view height in orthographicSize metres. aspect 0 follows the screen. Cameras draw in order of
// depth (higher on top; of equal depths the one switched on last is on top); Camera::main() is
// the first enabled camera tagged "MainCamera", which code uses to find the player's view.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"

namespace ms {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

class Camera final : public Behaviour, public LiveListed {
public:
    bool orthographic = false;
    float fieldOfView = 60;
    float orthographicSize = 5;
    float aspect = 0;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    static Camera* main();
    // Enabled cameras on active objects, by depth (lowest first).
    static std::vector<Camera*> allCameras();

    float aspectFor(Vec2 screenSize) const;
    // OpenGL-style clip matrices (right-handed view, depth -1..1).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspectRatio) const;
    // Screen pixels (origin bottom-left) and depth in metres in z.
    Vec3 worldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
    Ray screenPointToRay(Vec2 screen, Vec2 screenSize) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ms
