/*
 * Picks the box collider with the largest horizontal area as the ground and works out a point
 * above it that takes it in whole.
 */
#include "app/Overview.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace ms::app {

bool overviewPose(Engine& engine, float fovDegrees, float aspect, Vec3& position, Vec3& centre) {
    GameObject* widest = nullptr;
    float best = 0;
    Vec3 extent(0);
    engine.forEachObject([&](GameObject& g) {
        if (!g.activeInHierarchy()) return true;
        auto* box = g.getComponent<BoxCollider>();
        if (!box || box->isTrigger || !box->enabled()) return true;
        Vec3 size = box->size.get() * g.transform()->lossyScale();
        float area = std::abs(size.x * size.z);
        if (area > best) {
            best = area;
            widest = &g;
            extent = glm::abs(size) * 0.5f;
        }
        return true;
    });
    if (!widest) return false;
    // With half extents 50 by 30, 90 degrees and aspect 2, depth needs 30 and width 25, so the
    // height is 31.5.
    const float tanHalf = std::tan(glm::radians(fovDegrees) * 0.5f);
    // Far enough that both the depth and the width of the ground fit, with a small margin.
    const float height = 1.05f * std::max(extent.z / tanHalf, extent.x / (tanHalf * std::max(aspect, 0.1f)));
    centre = widest->transform()->position();
    // Half the thickness is added because the fit is measured from the top face.
    position = centre + Vec3(0, height + extent.y, 0);
    return true;
}

}  // namespace ms::app
