/*
 * Turns a camera's transform and lens fields into view and projection matrices, and uses their
 * product to go from world to screen and its inverse to go back. Enabled cameras sit in the
 * engine's live list, which main and allCameras filter for active ones.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

void Camera::onEnable() { listLive(this); }
void Camera::onDisable() { unlistLive(this); }

Camera* Camera::main() {
    for (Camera* c : liveObjects<Camera>())
        if (c->isActiveAndEnabled() && c->compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : liveObjects<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep their order in the live list.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::aspectFor(Vec2 s) const {
    // A positive aspect overrides the screen: 1600 by 900 otherwise gives about 1.78, and a height
    // of zero gives 1.
    if (aspect > 0) return aspect;
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    // Our world is left-handed with Z forward; OpenGL looks down -Z.
    Mat4 flip = glm::scale(Mat4(1), Vec3(1, 1, -1));
    const Transform* t = transform();
    Mat4 rigid = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
    // The transform's scale is left out, so scaling a camera does not distort its view. The flip
    // comes last: a point 5 metres ahead ends at z = -5.
    return flip * glm::inverse(rigid);
}

Mat4 Camera::projectionMatrix(float a) const {
    // Keeps near above zero and far beyond near, so neither projection divides by zero.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * a;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), a, n, f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 s) const {
    Vec4 clip = projectionMatrix(aspectFor(s)) * viewMatrix() * Vec4(world, 1);
    Vec3 local = transform()->inverseTransformPoint(world);
    // In perspective, w is zero for points in the camera's own plane, where the division below has
    // no result.
    if (clip.w == 0) return {0, 0, local.z};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, local.z};
}

Ray Camera::screenPointToRay(Vec2 p, Vec2 s) const {
    Mat4 inv = glm::inverse(projectionMatrix(aspectFor(s)) * viewMatrix());
    Vec2 ndc{s.x > 0 ? p.x / s.x * 2 - 1 : 0, s.y > 0 ? p.y / s.y * 2 - 1 : 0};
    // Unprojects the same pixel on the near and far planes, which works for both projections. The
    // ray therefore starts on the near plane, not at the camera's position.
    Vec4 a = inv * Vec4(ndc, -1, 1), b = inv * Vec4(ndc, 1, 1);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

MS_REFLECT(Camera, Behaviour) {
    t.field("orthographic", &Camera::orthographic);
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("aspect", &Camera::aspect);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
    t.field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace ms
